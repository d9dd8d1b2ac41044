// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "option_button.h"

#include <QAccessibleWidget>
#include <QButtonGroup>

namespace orvanta {

namespace {

// What assistive technology reads and does on an option button: the toolkit's radio button
// as it reads, with actions that click.
class OptionAccessible final : public QAccessibleWidget
{
public:
    explicit OptionAccessible(OptionButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        state.pressed = option()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != toggleAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // At once rather than animated: the caller may read the result on return.
        if (widget()->isEnabled())
            option()->click();
    }

private:
    QAbstractButton *option() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *optionInterface(const QString &className, QObject *object)
{
    if (className != QLatin1StringView(OptionButton::staticMetaObject.className()))
        return nullptr;
    if (auto *option = qobject_cast<OptionButton *>(object))
        return new OptionAccessible(option);
    return nullptr;
}

} // namespace

OptionButton::OptionButton(QWidget *parent, int clickHeight)
    : QRadioButton(parent), m_clickHeight(clickHeight)
{
    // Before any option is read: the toolkit keeps the interface it made first.
    static const bool installed = [] {
        QAccessible::installFactory(optionInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return pos.y() < m_clickHeight && QRadioButton::hitButton(pos);
}

void OptionButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    // The toolkit has just moved the group's Tab stop here; it belongs on the checked option.
    if (group())
        keepTabStopOnChecked(group());
}

void keepTabStopOnChecked(QButtonGroup *group)
{
    const QList<QAbstractButton *> options = group->buttons();
    QAbstractButton *stop = group->checkedButton();
    for (QAbstractButton *option : options) {
        if (!stop && option->hasFocus())
            stop = option;
    }
    for (QAbstractButton *option : options) {
        if (!stop && (option->focusPolicy() & Qt::TabFocus))
            stop = option;
    }
    for (QAbstractButton *option : options)
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace orvanta
