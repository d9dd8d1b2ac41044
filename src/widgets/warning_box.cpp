// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "warning_box.h"

#include "settings_store.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>

namespace orvanta {

void showWarning(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ORVA"), text, QMessageBox::Ok, parent);
    box.exec();
}

void warnOnStoreFaults(SettingsStore &store)
{
    store.setFaultHandler([](const QString &message) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [message] { showWarning(nullptr, message); },
            Qt::QueuedConnection);
    });
}

} // namespace orvanta
