// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>

namespace orvanta::testing {

// QLineEdit scrolls a text that does not fit. The cursor's travel from the text's start to
// its end is then shorter than the text, where a text that fits gives its whole width.
inline bool lineEditShowsWhole(QLineEdit *box)
{
    const QString text = box->displayText();
    if (text.isEmpty())
        return true;
    const int cursor = box->cursorPosition();
    const auto cursorX = [box](int position) {
        box->setCursorPosition(position);
        box->grab(); // painting is what scrolls
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int travel = cursorX(int(text.size())) - cursorX(0);
    box->setCursorPosition(cursor);
    return travel >= box->fontMetrics().horizontalAdvance(text);
}

} // namespace orvanta::testing
