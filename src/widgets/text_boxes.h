// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QString>

namespace orvanta {

// Puts a text into a box from code. A text wider than the box shows its beginning: setText
// leaves the cursor at the end, which scrolls a long name to its tail.
void showText(QLineEdit *box, const QString &text);

// A single-line box that lets the input method reach it only while it takes typing. The
// platform's input context asks the focused widget's ImEnabled, through the query event and by
// name (QInputMethod::queryFocusObject); a QLineEdit answers yes also while read-only, and an
// input method that is on then composes the user's keys in a box that takes none: the kana
// stand over its text until the focus moves. This box answers no while read-only, and again
// after each change of setReadOnly.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

protected:
    // Whether the input method may reach the box in its present state.
    virtual bool takesInputMethod() const { return !isReadOnly(); }
    bool event(QEvent *event) override;
};

// A box for a number typed in half-width characters (a zone offset): the input method never
// reaches it, so that a Japanese user's input method, usually on, cannot turn "5.75" into
// "5。75"; in every state, writable or not.
class NumberBox final : public TextBox
{
    Q_OBJECT

public:
    explicit NumberBox(QWidget *parent);

protected:
    bool takesInputMethod() const override { return false; }
};

} // namespace orvanta
