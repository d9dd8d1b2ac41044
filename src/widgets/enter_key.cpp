// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "enter_key.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace orvanta {

namespace {

bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterPresses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key))
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button)
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

// Watches the box's keys without taking any: an Enter that reaches the box itself ends in its
// returnPressed, one taken before it does not. Which filter sees the key first does not matter.
class EnterInBox final : public QObject
{
public:
    EnterInBox(QLineEdit *box, QAbstractButton *button) : QObject(box), m_button(button)
    {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this] {
            const bool press = std::exchange(m_pressed, false);
            if (press && m_button && !m_button->isHidden())
                m_button->click();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_pressed = isEnter(key) && !key->isAutoRepeat();
        }
        return false;
    }

private:
    QPointer<QAbstractButton> m_button;
    bool m_pressed = false;
};

} // namespace

void pressButtonsOnEnter(QWidget *window)
{
    auto *filter = new EnterPresses(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

void pressOnEnter(QLineEdit *box, QAbstractButton *button)
{
    new EnterInBox(box, button);
}

} // namespace orvanta
