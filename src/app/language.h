// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

namespace orvanta {

// The language of everything the program prints: Japanese under a Japanese locale (the first
// of LC_ALL, LC_MESSAGES and LANG that is set names one), English under any other.
enum class Language { English, Japanese };
Language messageLanguage();

} // namespace orvanta
