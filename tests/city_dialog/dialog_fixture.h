// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// What the city dialog's tests share: a main window on a scratch store whose dialog they open,
// and a catcher for the warning boxes.

#include "city_dialog.h"
#include "clock.h"
#include "frame_lines.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "map_picture.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "warning_box.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace orvanta::testing {

struct Warning
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    int buttons;
};

// Dismisses every modal warning box as it comes up, remembering what it said.
class WarningCatcher : public QObject
{
public:
    QList<Warning> seen;

    WarningCatcher()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            seen.append({box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())});
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Warning &w : seen)
            out << w.text;
        return out;
    }

private:
    QTimer m_poll;
    QPointer<QMessageBox> m_last;
};

class DialogFixture : protected WindowFixture
{
protected:
    void startDialogTest()
    {
        startWindow();
        m_window->timer().stop(); // the tests tick by hand
    }

    QString stored(const QString &key) const { return m_store->read(keys::time(), key); }
    void store(const QString &key, const QString &value)
    {
        m_store->write(keys::time(), key, value);
    }
    CityDialog *opened()
    {
        m_window->cityDialog().open();
        return m_window->cityDialog().builtView();
    }
    QString nameBox(int slot) const { return m_window->nameBox(slot)->text(); }
};

} // namespace orvanta::testing
