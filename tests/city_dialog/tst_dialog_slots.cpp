// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's slot choice: a preset row or "その他", and what each stores and shows.

#include "city_dialog_layout.h"
#include "dialog_fixture.h"

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

class TestDialogSlots : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init() { startDialogTest(); }
    void cleanup() { stopWindow(); }

    void presetRow();
    void customRow();
    void selectingFromCodeRunsAgain();
    void clearingOnlyClears();
    void slotsAreIndependent();
    void storeFaultWarnsOnce();
};

void TestDialogSlots::presetRow()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    // frame "1": カサブランカ
    QTest::mouseClick(d->option(form2::slotOption(1, 3)), Qt::LeftButton);
    QCOMPARE(stored(keys::slotChoice(1)), u"3"_s);
    QCOMPARE(nameBox(1), u"カサブランカ"_s);
    QVERIFY(d->text(form2::slotOffsetBox(1))->isHidden());
    QVERIFY(d->text(form2::slotNameBox(1))->isHidden());
    QVERIFY(d->command(form2::slotEnterButton(1))->isHidden());

    QTest::mouseClick(d->option(form2::slotOption(4, 4)), Qt::LeftButton); // frame "4": ｸｱﾗﾙﾝﾌﾟｰﾙ
    QCOMPARE(nameBox(4), u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s);
    QCOMPARE(stored(keys::slotChoice(4)), u"4"_s);

    // Clicking the label does nothing.
    QTest::mouseClick(d->label(form2::slotLabel(1, 2)), Qt::LeftButton);
    QCOMPARE(stored(keys::slotChoice(1)), u"3"_s);

    m_window->tick();
    QCOMPARE(m_window->timeBox(1)->text(), u"01日 23:30"_s); // Casablanca, zone 0
    QCOMPARE(m_window->timeBox(4)->text(), u"02日 07:30"_s); // Kuala Lumpur, zone 8
}

void TestDialogSlots::customRow()
{
    writeFirstRunDefaults();
    store(keys::slotOffset(2), u"4.5"_s);
    store(keys::slotName(2), u"カブール"_s);
    CityDialog *d = opened();
    d->text(form2::slotOffsetBox(2))->setText(u"left from before"_s);
    // frame "2": その他
    QTest::mouseClick(d->option(form2::slotOption(2, kCustomRow)), Qt::LeftButton);
    QCOMPARE(stored(keys::slotChoice(2)), u"5"_s);
    QVERIFY(d->text(form2::slotOffsetBox(2))->isVisible());
    QVERIFY(d->text(form2::slotNameBox(2))->isVisible());
    QVERIFY(d->command(form2::slotEnterButton(2))->isVisible());
    QCOMPARE(d->text(form2::slotOffsetBox(2))->text(),
             u"left from before"_s);     // nothing is read from the store
    QCOMPARE(nameBox(2), u"ベルリン"_s); // changes only with "入力"
    m_window->tick();
    QCOMPARE(m_window->timeBox(2)->text(), u"02日 04:00"_s); // the stored 4.5

    // A preset row keeps the custom city in the store and its text in the hidden boxes.
    QTest::mouseClick(d->option(form2::slotOption(2, 2)), Qt::LeftButton);
    QCOMPARE(stored(keys::slotOffset(2)), u"4.5"_s);
    QCOMPARE(stored(keys::slotName(2)), u"カブール"_s);
    QTest::mouseClick(d->option(form2::slotOption(2, kCustomRow)), Qt::LeftButton);
    QCOMPARE(d->text(form2::slotOffsetBox(2))->text(), u"left from before"_s);
}

void TestDialogSlots::selectingFromCodeRunsAgain()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QVERIFY(d->option(form2::slotOption(5, 1))->isChecked());
    m_window->setSlotName(5, u"stale"_s);
    store(keys::slotChoice(5), u"9"_s);
    d->selectOption(form2::slotOption(5, 1)); // already selected: the operation runs all the same
    QCOMPARE(nameBox(5), u"東京"_s);
    QCOMPARE(stored(keys::slotChoice(5)), u"1"_s);
    QVERIFY(d->text(form2::slotOffsetBox(5))->isHidden());
}

void TestDialogSlots::clearingOnlyClears()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    d->clearOption(21);
    QVERIFY(!d->option(form2::slotOption(5, 1))->isChecked());
    QCOMPARE(stored(keys::slotChoice(5)), u"1"_s);
    QCOMPARE(nameBox(5), u"東京"_s);
    // The group stays exclusive afterwards.
    d->selectOption(form2::slotOption(5, 2));
    d->selectOption(form2::slotOption(5, 3));
    QVERIFY(!d->option(form2::slotOption(5, 2))->isChecked());
    QVERIFY(d->option(form2::slotOption(5, 3))->isChecked());
}

void TestDialogSlots::slotsAreIndependent()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QMap<QString, QString> before;
    const auto snapshot = [this] {
        QMap<QString, QString> s;
        for (int k = 1; k <= 9; ++k)
            s[keys::slotChoice(k)] = stored(keys::slotChoice(k));
        for (int n = 1; n <= 26; ++n)
            s[keys::text(n)] = stored(keys::text(n));
        for (int k = 1; k <= 9; ++k)
            s[u"Form1.Text%1"_s.arg(9 + k)] = nameBox(k);
        return s;
    };
    before = snapshot();
    // frame "7": その他
    QTest::mouseClick(d->option(form2::slotOption(7, kCustomRow)), Qt::LeftButton);
    d->text(form2::slotOffsetBox(7))->setText(u"-4"_s);
    d->text(form2::slotNameBox(7))->setText(u"サンティアゴ"_s);
    d->command(form2::slotEnterButton(7))->click();
    QTest::mouseClick(d->option(form2::slotOption(7, 3)), Qt::LeftButton); // シアトル
    QMap<QString, QString> after = snapshot();
    QCOMPARE(after.take(u"tiiki7"_s), u"3"_s);
    QCOMPARE(after.take(u"text13"_s), u"-4"_s);
    QCOMPARE(after.take(u"text14"_s), u"サンティアゴ"_s);
    QCOMPARE(after.take(u"Form1.Text16"_s), u"シアトル"_s);
    for (const QString &key : {u"tiiki7"_s, u"text13"_s, u"text14"_s, u"Form1.Text16"_s})
        before.remove(key);
    QCOMPARE(after, before);
}

void TestDialogSlots::storeFaultWarnsOnce()
{
    // The settings folder cannot be made: a plain file stands where it should be.
    QFile blocker(m_home->filePath(u"orva"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    warnOnStoreFaults(*m_store);

    WarningCatcher catcher;
    // One line on stderr as well, naming the file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*orva\\.ini.*"_s));
    CityDialog *d = opened();
    QTest::mouseClick(d->option(form2::slotOption(1, 4)), Qt::LeftButton);
    QTest::mouseClick(d->option(form2::slotOption(2, 3)), Qt::LeftButton);
    QCOMPARE(nameBox(1), u"ケープタウン"_s); // the operation ran to its end
    QTRY_COMPARE(catcher.seen.size(), 1);
    QTest::qWait(50);
    QCOMPARE(catcher.seen.size(), 1); // once per run, not once per write
    QCOMPARE(catcher.seen[0].title, u"ORVA"_s);
    QVERIFY(catcher.seen[0].text.contains(m_store->filePath()));
    QVERIFY(catcher.seen[0].text.contains(u"Not a directory"_s));
    // The program goes on with the values in memory.
    QCOMPARE(stored(keys::slotChoice(1)), u"4"_s);
    store(keys::clockZoneOffset(), u"9"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(1)->text(), u"02日 01:30"_s);
}

QTEST_MAIN(TestDialogSlots)
#include "tst_dialog_slots.moc"
