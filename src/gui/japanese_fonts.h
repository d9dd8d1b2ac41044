// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The windows ask for their Gothic face by the name their designs give it. That name is
// mapped to an installed Japanese Gothic face, and the default font leads with that face too,
// so every kanji takes its Japanese glyph form whatever the user's locale says.

#include <QFont>
#include <QString>

namespace orvanta {

// The face the windows' designs name.
QString designFontFamily();

// Maps the design face to the best installed Japanese Gothic face and makes that face lead
// the application font. Call once after the application object exists. Returns the face
// chosen, by the name the font list gives it under the user's locale, or the empty text when
// no Japanese face is installed.
QString installJapaneseFonts();

// The design face at `pointSize`, bold or regular.
QFont designFont(qreal pointSize, bool bold);

} // namespace orvanta
