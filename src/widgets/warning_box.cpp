// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "warning_box.h"

#include "project_facts.h"
#include "settings_store.h"

#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace orvanta {

namespace {

struct Warnings
{
    QList<QPointer<QMessageBox>> open; // innermost last
    bool ending = false;
    QPointer<QObject> context;
    std::function<void()> then;
};

Warnings &warnings()
{
    static Warnings w;
    return w;
}

} // namespace

void showWarning(QWidget *parent, const QString &text)
{
    Warnings &w = warnings();
    if (w.ending)
        return;
    // On the heap and guarded: should the owner go while the box is up, the box goes with
    // it instead of its owner freeing a box that lives on this stack.
    QPointer<QMessageBox> box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral(ORVANTA_APP_NAME), text, QMessageBox::Ok, parent);
    w.open.append(box);
    box->exec();
    w.open.removeAll(box);
    w.open.removeAll(nullptr);
    delete box.data();
    if (w.ending && w.open.isEmpty() && w.then) {
        const QPointer<QObject> context = std::exchange(w.context, nullptr);
        const std::function<void()> then = std::exchange(w.then, nullptr);
        if (context)
            then();
    }
}

void endWarnings(QObject *context, std::function<void()> then)
{
    Warnings &w = warnings();
    w.ending = true;
    w.open.removeAll(nullptr);
    if (w.open.isEmpty()) {
        then();
        return;
    }
    w.context = context;
    w.then = std::move(then);
    // Each loop returns once the handler that asked for the end has returned.
    for (const QPointer<QMessageBox> &box : std::as_const(w.open))
        box->done(QMessageBox::Ok);
}

void resumeWarnings()
{
    Warnings &w = warnings();
    w.ending = false;
    w.context = nullptr;
    w.then = nullptr;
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
