// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's clock zone: "変更" unlocks the boxes, "OK" stores them.

#include "dialog_fixture.h"

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

class TestDialogClockZone : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init() { startDialogTest(); }
    void cleanup() { stopWindow(); }

    void clockZoneStates();
    void clockZoneConfirm_data();
    void clockZoneConfirm();
};

void TestDialogClockZone::clockZoneStates()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QLineEdit *offset = d->text(19), *name = d->text(20);
    QPushButton *ok = d->command(12);
    // Locked: read-only, skipped by Tab, no "OK".
    QCOMPARE(offset->text(), u"9"_s);
    QCOMPARE(name->text(), u"東京"_s);
    QVERIFY(offset->isReadOnly() && name->isReadOnly());
    QVERIFY(!(offset->focusPolicy() & Qt::TabFocus) && !(name->focusPolicy() & Qt::TabFocus));
    QVERIFY(ok->isHidden());
    QTest::keyClicks(offset, u"1"_s);
    QCOMPARE(offset->text(), u"9"_s);

    QTest::mouseClick(d->command(11), Qt::LeftButton); // "変更"
    QVERIFY(!offset->isReadOnly() && !name->isReadOnly());
    QVERIFY((offset->focusPolicy() & Qt::TabFocus) && (name->focusPolicy() & Qt::TabFocus));
    QVERIFY(ok->isVisible());
    QTest::mouseClick(d->command(11), Qt::LeftButton); // again: nothing changes
    QVERIFY(!offset->isReadOnly() && ok->isVisible());

    // Edited, not confirmed: the next opening shows the stored values, locked again.
    offset->setText(u"3"_s);
    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(offset->text(), u"9"_s);
    QVERIFY(offset->isReadOnly() && ok->isHidden());
    QCOMPARE(stored(keys::clockZoneOffset()), u"9"_s);
}

void TestDialogClockZone::clockZoneConfirm_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("tokyo"); // slot 5 at the fixed instant afterwards

    QTest::newRow("8") << u"8"_s << u"北京"_s << QStringList() << u"02日 09:30"_s;
    QTest::newRow("both empty") << QString() << QString()
                                << QStringList{u"半角数字を入力してください。"_s,
                                               u"都市名を入力してください。"_s}
                                << u"02日 08:30"_s; // no clock zone: unshifted
    QTest::newRow("not a number") << u"JST"_s << u"東京"_s << QStringList() << u"02日 08:30"_s;
}

void TestDialogClockZone::clockZoneConfirm()
{
    QFETCH(QString, offset);
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);
    QFETCH(QString, tokyo);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QTest::mouseClick(d->command(11), Qt::LeftButton);
    d->text(19)->clear();
    d->text(20)->setText(name);
    QTest::keyClicks(d->text(19), offset); // typed, with the input method off
    WarningCatcher catcher;
    QTest::mouseClick(d->command(12), Qt::LeftButton);
    QCOMPARE(catcher.texts(), warnings);
    QCOMPARE(stored(keys::clockZoneOffset()), offset.isNull() ? u""_s : offset);
    QCOMPARE(stored(keys::clockZoneName()), name.isNull() ? u""_s : name);
    // "OK" leaves the boxes writable and itself shown.
    QVERIFY(!d->text(19)->isReadOnly());
    QVERIFY(d->command(12)->isVisible());
    m_window->tick();
    QCOMPARE(m_window->timeBox(5)->text(), tokyo);
}

QTEST_MAIN(TestDialogClockZone)
#include "tst_dialog_clock_zone.moc"
