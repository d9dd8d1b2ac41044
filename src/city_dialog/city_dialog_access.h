// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

class QButtonGroup;

namespace orvanta {

// Puts the group's one Tab stop on its checked option, so that Tab into the group lands on the
// choice that stands; with none checked, on the option Tab last landed on, at first the first.
// Arrow keys move inside the group as before: an option button takes them without the stop.
void keepTabStopOnChecked(QButtonGroup *group);

} // namespace orvanta
