// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's clock zone: "変更" unlocks the boxes, "OK" stores them.

#include "city_dialog_layout.h"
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
};

void TestDialogClockZone::clockZoneStates()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QLineEdit *offset = d->text(form2::kClockZoneOffsetBox),
              *name = d->text(form2::kClockZoneNameBox);
    QPushButton *ok = d->command(form2::kClockZoneOkButton);
    // Locked: read-only, skipped by Tab, no "OK".
    QCOMPARE(offset->text(), u"9"_s);
    QCOMPARE(name->text(), u"東京"_s);
    QVERIFY(offset->isReadOnly() && name->isReadOnly());
    QVERIFY(!(offset->focusPolicy() & Qt::TabFocus) && !(name->focusPolicy() & Qt::TabFocus));
    QVERIFY(ok->isHidden());
    QTest::keyClicks(offset, u"1"_s);
    QCOMPARE(offset->text(), u"9"_s);
    // Enter there stores nothing while "OK" is hidden.
    store(keys::clockZoneOffset(), u"stored elsewhere"_s);
    for (QLineEdit *box : {offset, name})
        QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(stored(keys::clockZoneOffset()), u"stored elsewhere"_s);
    store(keys::clockZoneOffset(), u"9"_s);

    QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton); // "変更"
    QVERIFY(!offset->isReadOnly() && !name->isReadOnly());
    QVERIFY((offset->focusPolicy() & Qt::TabFocus) && (name->focusPolicy() & Qt::TabFocus));
    QVERIFY(ok->isVisible());
    // Again: nothing changes.
    QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton);
    QVERIFY(!offset->isReadOnly() && ok->isVisible());

    // Edited, not confirmed: the next opening shows the stored values, locked again.
    offset->setText(u"3"_s);
    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(offset->text(), u"9"_s);
    QVERIFY(offset->isReadOnly() && ok->isHidden());
    QCOMPARE(stored(keys::clockZoneOffset()), u"9"_s);
}

QTEST_MAIN(TestDialogClockZone)
#include "tst_dialog_clock_zone.moc"
