// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "text_boxes.h"

#include <QEvent>

namespace orvanta {

void showText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

NumberBox::NumberBox(QWidget *parent) : QLineEdit(parent)
{
    // Hints for the input methods that read them (on-screen keyboards); the desktop ones
    // ignore them, which is why the box also refuses the input method outright.
    setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin | Qt::ImhLatinOnly |
                        Qt::ImhNoPredictiveText);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant NumberBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

QVariant NumberBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query, std::move(argument));
}

bool NumberBox::event(QEvent *event)
{
    const bool handled = QLineEdit::event(event);
    // setReadOnly turns the attribute on again whenever the box becomes writable.
    if (event->type() == QEvent::ReadOnlyChange)
        setAttribute(Qt::WA_InputMethodEnabled, false);
    return handled;
}

} // namespace orvanta
