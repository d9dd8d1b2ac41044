// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Each user action and each sequence reaches the settings file in one save: on a spinning or
// network home every save costs two fsyncs, and the file must only ever hold the state before
// or after an action.
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "first_run_dialog.h"
#include "folder_watch.h"
#include "window_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orvanta;
using namespace Qt::StringLiterals;
using orvanta::testing::FolderWatch;

class TestSavesPerAction : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstRunOkSavesOnce();
    void restoreSavesOnce();
    void dialogActionSavesOnce_data();
    void dialogActionSavesOnce();

private:
    QString folder() const { return m_home->path() + u"/orva"_s; }
    std::unique_ptr<FolderWatch> watchSaves();
    int saves() { return m_watch->saves(); }

    std::unique_ptr<FolderWatch> m_watch;
};

void TestSavesPerAction::init()
{
    startStore();
    QVERIFY(QDir().mkpath(folder()));
    m_watch = std::make_unique<FolderWatch>(folder(), IN_MOVED_FROM);
    QVERIFY(m_watch->ok());
}

void TestSavesPerAction::cleanup()
{
    m_watch.reset();
    stopWindow();
}

void TestSavesPerAction::firstRunOkSavesOnce()
{
    auto *dialog = new FirstRunDialog(*m_store);
    dialog->findChild<QPushButton *>()->click();
    QCOMPARE(saves(), 1);
    SettingsStore later(keys::application());
    for (const SettingEntry &entry : firstRunDefaults())
        QCOMPARE(later.read(entry.section, entry.key), entry.value);
}

void TestSavesPerAction::restoreSavesOnce()
{
    {
        const SettingsStore::Batch firstRun(*m_store);
        writeFirstRunDefaults();
    }
    QCOMPARE(saves(), 1);
    // The dialog's load step writes the other map flags and the popups' empty custom cities.
    loadWindow();
    QCOMPARE(saves(), 1);
    QCOMPARE(SettingsStore(keys::application()).read(keys::time(), keys::mapFlag(4)), u"false"_s);
    m_window.reset();
    // A later start with the same file writes nothing.
    loadWindow();
    QCOMPARE(saves(), 0);
}

void TestSavesPerAction::dialogActionSavesOnce_data()
{
    QTest::addColumn<int>("option");  // the option clicked, or 0
    QTest::addColumn<int>("command"); // the button pressed after typing a custom city, or 0
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("map 2") << form2::mapOption(2) << 0 << keys::mapFlag(1) << u"false"_s;
    QTest::newRow("slot 2, custom city entered")
        << 0 << form2::slotEnterButton(2) << keys::slotName(2) << u"ダッカ"_s;
    QTest::newRow("clock zone confirmed")
        << 0 << form2::kClockZoneOkButton << keys::clockZoneName() << u"ダッカ"_s;
}

void TestSavesPerAction::dialogActionSavesOnce()
{
    QFETCH(int, option);
    QFETCH(int, command);
    QFETCH(QString, key);
    QFETCH(QString, value);
    {
        const SettingsStore::Batch firstRun(*m_store);
        writeFirstRunDefaults();
    }
    loadWindow();
    CityDialog *dialog = m_window->cityDialog().loadedView();
    QVERIFY(dialog);
    const auto type = [dialog](int box, const QString &text) { dialog->text(box)->setText(text); };
    type(form2::slotOffsetBox(2), u"6"_s);
    type(form2::slotNameBox(2), u"ダッカ"_s);
    type(form2::kClockZoneOffsetBox, u"6"_s);
    type(form2::kClockZoneNameBox, u"ダッカ"_s);
    saves();

    if (option)
        dialog->selectOption(option);
    else
        dialog->findChild<QPushButton *>(u"Command%1"_s.arg(command))->click();
    QCOMPARE(saves(), 1);
    QCOMPARE(SettingsStore(keys::application()).read(keys::time(), key), value);
}

QTEST_MAIN(TestSavesPerAction)
#include "tst_saves_per_action.moc"
