// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QString>

namespace orvanta {

// Puts a text into a box from code. A text wider than the box shows its beginning: setText
// leaves the cursor at the end, which scrolls a long name to its tail.
void showText(QLineEdit *box, const QString &text);

// A box for a number typed in half-width characters (a zone offset): the input method never
// reaches it, so that a Japanese user's input method, usually on, cannot turn "5.75" into
// "5。75". The platform's input context asks the focused widget's ImEnabled, and a QLineEdit
// answers that from its read-only state alone, whatever WA_InputMethodEnabled says; the box
// answers no, in every state.
class NumberBox final : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberBox(QWidget *parent);

    // Asked through the query event, and by name (QInputMethod::queryFocusObject).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

protected:
    bool event(QEvent *event) override;
};

} // namespace orvanta
