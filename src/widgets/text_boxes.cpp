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

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && !takesInputMethod())
        return false;
    return QLineEdit::inputMethodQuery(query);
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (query == Qt::ImEnabled && !takesInputMethod())
        return false;
    return QLineEdit::inputMethodQuery(query, std::move(argument));
}

bool TextBox::event(QEvent *event)
{
    const bool handled = QLineEdit::event(event);
    // setReadOnly has just set the attribute from the read-only state alone; it says what the
    // box answers.
    if (event->type() == QEvent::ReadOnlyChange)
        setAttribute(Qt::WA_InputMethodEnabled, takesInputMethod());
    return handled;
}

NumberBox::NumberBox(QWidget *parent) : TextBox(parent)
{
    // Hints for the input methods that read them (on-screen keyboards); the desktop ones
    // ignore them, which is why the box also refuses the input method outright.
    setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin | Qt::ImhLatinOnly |
                        Qt::ImhNoPredictiveText);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace orvanta
