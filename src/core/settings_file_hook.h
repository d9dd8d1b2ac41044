// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// For tests that must act between the steps of a save, as another hand may: a function that
// every save runs at each of the points below. Nothing of the program sets it.

#include <functional>

namespace orvanta::testing {

enum class SavePoint {
    BeforeRename,    // the new text is on disk, the file still the one it was made from
    AfterRename,     // the new text is in the file's place, the folder not yet synced
    AfterFolderSync, // the rename is durable
};

// An empty function takes the hook away.
void setSaveHook(std::function<void(SavePoint)> hook);

} // namespace orvanta::testing
