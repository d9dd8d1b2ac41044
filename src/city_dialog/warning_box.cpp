// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "warning_box.h"

#include <QMessageBox>

namespace orvanta {

void showWarning(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ORVA"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace orvanta
