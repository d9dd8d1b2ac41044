// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace orvanta {

namespace {

constexpr char kRoleProperty[] = "orvantaAccessibleRole";

QAccessibleInterface *interfaceWithRole(const QString &className, QObject *object)
{
    // Asked once per class up the widget's hierarchy; answering for its own class comes before
    // the toolkit's interface for a base class.
    if (!object || !object->isWidgetType() ||
        className != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceWithRole);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
}

} // namespace orvanta
