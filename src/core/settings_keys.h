// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The one table of store names. Keys mirror the dialog's control numbers: slot k's custom
// city lives in text(2k-1)/text(2k), popup p's in text(19+2p)/text(20+2p).

#include <QString>

namespace orvanta::keys {

// clang-format off
inline QString application() { return QStringLiteral("ORVA"); }
inline QString position() { return QStringLiteral("position"); }
inline QString time() { return QStringLiteral("time"); }
// The choices of our own, which the designed sections do not know.
inline QString orvanta() { return QStringLiteral("orvanta"); }

inline QString left() { return QStringLiteral("left"); }
inline QString top() { return QStringLiteral("top"); }
inline QString winState() { return QStringLiteral("winstate"); }

inline QString text(int n) { return QStringLiteral("text%1").arg(n); }
inline QString option(int n) { return QStringLiteral("option%1").arg(n); }

inline QString slotChoice(int slot) { return QStringLiteral("tiiki%1").arg(slot); }
inline QString slotOffset(int slot) { return text(2 * slot - 1); }
inline QString slotName(int slot) { return text(2 * slot); }

inline QString clockZoneOffset() { return text(19); }
inline QString clockZoneName() { return text(20); }

inline QString popupChoice(int popup) { return QStringLiteral("pop%1").arg(popup); }
inline QString popupOffset(int popup) { return text(19 + 2 * popup); }
inline QString popupName(int popup) { return text(20 + 2 * popup); }

inline QString firstRunDone() { return option(47); }
inline QString mapFlag(int map) { return option(47 + map); }

inline QString realZones() { return QStringLiteral("realzones"); }
inline QString daylight() { return QStringLiteral("daylight"); }
// clang-format on

} // namespace orvanta::keys
