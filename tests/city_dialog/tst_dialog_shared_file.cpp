// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The settings file is shared with other copies of the program and with the user's editor:
// every action of this copy starts from the file as it is now, and writes nothing older.

#include "city_dialog_layout.h"
#include "daylight_shade.h"
#include "dialog_fixture.h"

#include <QFile>
#include <QMenu>
#include <QSaveFile>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// Who changes the file behind this copy's back.
enum Hand { OtherCopy, HandEdit };

} // namespace

class TestDialogSharedFile : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init();
    void cleanup() { stopWindow(); }

    void openingShowsTheFile_data() { hands(); }
    void openingShowsTheFile();
    void enterKeepsTheOtherChoice_data() { hands(); }
    void enterKeepsTheOtherChoice();
    void changeShowsTheStoredZone_data() { hands(); }
    void changeShowsTheStoredZone();
    void menuFollowsTheFile_data() { hands(); }
    void menuFollowsTheFile();
    void tickFollowsTheFile_data() { hands(); }
    void tickFollowsTheFile();

private:
    static void hands()
    {
        QTest::addColumn<int>("hand");
        QTest::newRow("another copy") << int(OtherCopy);
        QTest::newRow("hand edit") << int(HandEdit);
    }
    // Stores `values` (section, key, value) as the other hand does: another store on the same
    // file, or an editor that writes the file anew.
    void changeBehind(Hand hand, const QList<std::array<QString, 3>> &values);
    QByteArray fileBytes() const;
};

void TestDialogSharedFile::init()
{
    startDialogTest();
    writeFirstRunDefaults();
    loadWindow();
}

void TestDialogSharedFile::changeBehind(Hand hand, const QList<std::array<QString, 3>> &values)
{
    if (hand == OtherCopy) {
        SettingsStore other(keys::application());
        const SettingsStore::Batch action(other);
        for (const auto &[section, key, value] : values)
            other.write(section, key, value);
        return;
    }
    QByteArray text = fileBytes();
    for (const auto &[section, key, value] : values) {
        const QByteArray header = '[' + section.toUtf8() + "]\n";
        const QByteArray line = key.toUtf8() + '=';
        const qsizetype at = text.indexOf('\n' + line);
        if (at >= 0) {
            const qsizetype end = text.indexOf('\n', at + 1);
            text.replace(at + 1, end - at - 1, line + value.toUtf8());
        } else if (text.contains(header)) {
            text.replace(header, header + line + value.toUtf8() + '\n');
        } else {
            text += '\n' + header + line + value.toUtf8() + '\n';
        }
    }
    // As most editors save: a new file renamed into place.
    QSaveFile file(m_store->filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    QVERIFY(file.commit());
}

QByteArray TestDialogSharedFile::fileBytes() const
{
    QFile file(m_store->filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "設定" selects what the other hand stored, shows its clock zone, and writes back nothing
// older.
void TestDialogSharedFile::openingShowsTheFile()
{
    QFETCH(int, hand);
    changeBehind(Hand(hand), {{keys::time(), keys::slotChoice(1), u"2"_s},
                              {keys::time(), keys::clockZoneOffset(), u"8"_s}});
    const QByteArray before = fileBytes();
    CityDialog *d = opened();
    QVERIFY(d->option(form2::slotOption(1, 2))->isChecked());
    QCOMPARE(nameBox(1), u"パリ"_s);
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(), u"8"_s);
    QCOMPARE(fileBytes(), before);
}

// "入力" stores this copy's city beside what the other hand stored meanwhile.
void TestDialogSharedFile::enterKeepsTheOtherChoice()
{
    QFETCH(int, hand);
    CityDialog *d = opened();
    d->selectOption(form2::slotOption(3, kCustomRow));
    changeBehind(Hand(hand), {{keys::time(), keys::slotChoice(2), u"3"_s}});
    d->text(form2::slotOffsetBox(3))->setText(u"6"_s);
    d->text(form2::slotNameBox(3))->setText(u"ダッカ"_s);
    d->command(form2::slotEnterButton(3))->click();
    const SettingsStore later(u"orva"_s);
    QCOMPARE(later.read(keys::time(), keys::slotChoice(2)), u"3"_s);
    QCOMPARE(later.read(keys::time(), keys::slotChoice(3)), u"5"_s);
    QCOMPARE(later.read(keys::time(), keys::slotName(3)), u"ダッカ"_s);
}

// The locked boxes show the stored zone; "変更" opens what is stored now for editing, and
// "OK" stores what was typed over it.
void TestDialogSharedFile::changeShowsTheStoredZone()
{
    QFETCH(int, hand);
    CityDialog *d = opened();
    changeBehind(Hand(hand), {{keys::time(), keys::clockZoneOffset(), u"8"_s},
                              {keys::time(), keys::clockZoneName(), u"北京"_s}});
    d->command(form2::kClockZoneChangeButton)->click();
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(), u"8"_s);
    QCOMPARE(d->text(form2::kClockZoneNameBox)->text(), u"北京"_s);
    // Once editable, a second "変更" leaves the typing alone.
    d->text(form2::kClockZoneNameBox)->setText(u"上海"_s);
    changeBehind(Hand(hand), {{keys::time(), keys::clockZoneName(), u"香港"_s}});
    d->command(form2::kClockZoneChangeButton)->click();
    QCOMPARE(d->text(form2::kClockZoneNameBox)->text(), u"上海"_s);
    d->command(form2::kClockZoneOkButton)->click();
    QCOMPARE(stored(keys::clockZoneName()), u"上海"_s);
    QCOMPARE(stored(keys::clockZoneOffset()), u"8"_s);
}

// Both items of the context menu show what is stored when it opens, and the shading follows.
void TestDialogSharedFile::menuFollowsTheFile()
{
    QFETCH(int, hand);
    QMenu *menu = m_window->contextMenu();
    auto *realZones = menu->findChild<QAction *>(u"realZonesAction"_s);
    auto *daylight = menu->findChild<QAction *>(u"daylightAction"_s);
    QVERIFY(realZones && daylight);
    QVERIFY(!realZones->isChecked() && !daylight->isChecked());
    changeBehind(Hand(hand), {{keys::orvanta(), keys::realZones(), u"true"_s},
                              {keys::orvanta(), keys::daylight(), u"true"_s}});
    emit menu->aboutToShow();
    QVERIFY(realZones->isChecked());
    QVERIFY(daylight->isChecked());
    QVERIFY(m_window->daylightShade()->isShading());
    // Unchecking from this copy stores it as a click does.
    daylight->trigger();
    QCOMPARE(SettingsStore(u"orva"_s).read(keys::orvanta(), keys::daylight()), u"false"_s);
    QVERIFY(!m_window->daylightShade()->isShading());
}

// The tick reckons with the clock zone stored now.
void TestDialogSharedFile::tickFollowsTheFile()
{
    QFETCH(int, hand);
    m_window->tick();
    // ロンドン (zone 0) at 08:30 on a computer clock kept at zone 9, then at zone 8.
    QCOMPARE(m_window->timeBox(1)->text(), u"01日 23:30"_s);
    changeBehind(Hand(hand), {{keys::time(), keys::clockZoneOffset(), u"8"_s}});
    m_window->tick();
    QCOMPARE(m_window->timeBox(1)->text(), u"02日 00:30"_s);
}

QTEST_MAIN(TestDialogSharedFile)
#include "tst_dialog_shared_file.moc"
