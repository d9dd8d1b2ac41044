// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's life: its window built hidden on the loaded choices, opened, filled from
// the store by its load step and its opening sequence, and closed.

#include "city_dialog_layout.h"
#include "design.h"
#include "dialog_fixture.h"

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

class TestDialogOpening : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init() { startDialogTest(); }
    void cleanup() { stopWindow(); }

    void window();
    void life();
    void openingSequence_data();
    void openingSequence();
    void openingSelectsMap_data();
    void openingSelectsMap();
    void openingWhileShown();
    void reopenAfterClosing();
    void loadStepEndsAtFailingTest();
    void loadStepFillsPopups_data();
    void loadStepFillsPopups();
    void closingMainWindowClosesDialog_data();
    void closingMainWindowClosesDialog();
};

void TestDialogOpening::window()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QVERIFY(d);
    QCOMPARE(d->objectName(), u"Form2"_s);
    QCOMPARE(d->windowTitle(), u"都市の選択"_s);
    QCOMPARE(d->size(), QSize(827, 397));
    QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(d->parentWidget(), nullptr); // modeless and without owner
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    // The globe without the clock band: sea where the main window's icon has its band.
    const QImage icon = d->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.pixelColor(1, 12) != QColor(255, 0, 0));
    QCOMPARE(m_window->windowIcon().pixmap(32, 32).toImage().pixelColor(1, 12), QColor(255, 0, 0));
}

void TestDialogOpening::life()
{
    writeFirstRunDefaults();
    CityDialogHost &host = m_window->cityDialog();
    QCOMPARE(host.builtView(), nullptr);
    CityDialog *first = host.loadedView();
    QVERIFY(first);
    QVERIFY(!first->isVisible());                                       // created hidden
    QCOMPARE(first->text(form2::kClockZoneNameBox)->text(), u"東京"_s); // its load step has run
    QCOMPARE(host.loadedView(), first);

    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(host.builtView(), first);
    QVERIFY(first->isVisible());

    QPointer<CityDialog> watch(first);
    first->command(form2::kCloseButton)->click(); // "終了"
    QCOMPARE(host.builtView(), nullptr);
    QVERIFY(!m_window->choices().isLoaded()); // typed text goes with them
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull());

    CityDialog *second = host.loadedView();
    QVERIFY(second);
    QVERIFY(!second->isVisible());

    // The title bar's close button ends it the same way.
    watch = second;
    second->close();
    QCOMPARE(host.builtView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull());
}

void TestDialogOpening::openingSequence_data()
{
    QTest::addColumn<QString>("choice"); // tiiki of the slot; null: absent
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("checkedRow"); // 0: none
    QTest::addColumn<bool>("customShown");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("storedChoice"); // afterwards

    QTest::newRow("custom row") << u"5"_s << 3 << 5 << true << u"ニューデリー"_s << u"5"_s;
    QTest::newRow("preset row 3") << u"3"_s << 2 << 3 << false << u"アテネ"_s << u"3"_s;
    QTest::newRow("absent: row 1 written")
        << QString() << 4 << 1 << false << u"ジャカルタ"_s << u"1"_s;
    QTest::newRow("a word: row 1 written")
        << u"x"_s << 4 << 1 << false << u"ジャカルタ"_s << u"1"_s;
    QTest::newRow("7: untouched") << u"7"_s << 4 << 0 << true << u"ジャカルタ"_s << u"7"_s;
}

void TestDialogOpening::openingSequence()
{
    QFETCH(QString, choice);
    QFETCH(int, slot);
    QFETCH(int, checkedRow);
    QFETCH(bool, customShown);
    QFETCH(QString, expectedName);
    QFETCH(QString, storedChoice);
    writeFirstRunDefaults();
    store(keys::slotChoice(slot), choice); // the empty text reads as an absent entry
    store(keys::slotOffset(slot), u"5.5"_s);
    store(keys::slotName(slot), u"ニューデリー"_s);

    CityDialog *d = opened();
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(d->option(form2::slotOption(slot, r))->isChecked(), r == checkedRow);
    QCOMPARE(d->text(form2::slotOffsetBox(slot))->isVisible(), customShown);
    QCOMPARE(d->text(form2::slotNameBox(slot))->isVisible(), customShown);
    QCOMPARE(d->command(form2::slotEnterButton(slot))->isVisible(), customShown);
    if (checkedRow == 5) {
        QCOMPARE(d->text(form2::slotOffsetBox(slot))->text(), u"5.5"_s);
        QCOMPARE(d->text(form2::slotNameBox(slot))->text(), u"ニューデリー"_s);
    }
    QCOMPARE(nameBox(slot), expectedName);
    QCOMPARE(stored(keys::slotChoice(slot)), storedChoice);
    // The other slots follow their stored row 1.
    QVERIFY(d->option(slot == 1 ? 6 : 1)->isChecked());
}

void TestDialogOpening::openingSelectsMap_data()
{
    QTest::addColumn<QStringList>("flags"); // option48..51; "-" absent
    QTest::addColumn<int>("checkedMap");    // 0: none

    QTest::newRow("map 1") << QStringList{u"true"_s, u"false"_s, u"false"_s, u"false"_s} << 1;
    QTest::newRow("first true wins")
        << QStringList{u"false"_s, u"TRUE"_s, u"false"_s, u"true"_s} << 2;
    QTest::newRow("all false") << QStringList{u"false"_s, u"false"_s, u"false"_s, u"false"_s} << 0;
    QTest::newRow("option48 absent") << QStringList{u"-"_s, u"false"_s, u"true"_s, u"false"_s} << 1;
    QTest::newRow("option50 unreadable")
        << QStringList{u"false"_s, u"false"_s, u"yes"_s, u"true"_s} << 3;
}

void TestDialogOpening::openingSelectsMap()
{
    QFETCH(QStringList, flags);
    QFETCH(int, checkedMap);
    writeFirstRunDefaults();
    for (int m = 1; m <= 4; ++m) {
        if (flags[m - 1] != u"-"_s)
            store(keys::mapFlag(m), flags[m - 1]);
        else
            store(keys::mapFlag(m), QString()); // reads as absent
    }
    CityDialog *d = opened();
    for (int m = 1; m <= 4; ++m)
        QCOMPARE(d->option(form2::mapOption(m))->isChecked(), m == checkedMap);
}

void TestDialogOpening::openingWhileShown()
{
    writeFirstRunDefaults();
    store(keys::slotChoice(6), u"5"_s);
    store(keys::slotOffset(6), u"10"_s);
    store(keys::slotName(6), u"ブリスベン"_s);
    CityDialog *d = opened();
    d->command(form2::kClockZoneChangeButton)->click(); // "変更"
    d->text(form2::kClockZoneOffsetBox)->setText(u"3"_s);
    d->text(form2::slotOffsetBox(6))->setText(u"typed"_s);
    d->text(form2::slotNameBox(6))->setText(u"not stored"_s);
    d->text(form2::slotOffsetBox(1))->setText(u"slot 1 text"_s); // slot 1 is stored as row 1

    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(m_window->cityDialog().builtView(), d); // no new dialog, no load step
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(), u"9"_s);
    QVERIFY(d->text(form2::kClockZoneOffsetBox)->isReadOnly());
    QVERIFY(d->command(form2::kClockZoneOkButton)->isHidden());
    QCOMPARE(d->text(form2::slotOffsetBox(6))->text(), u"10"_s);
    QCOMPARE(d->text(form2::slotNameBox(6))->text(), u"ブリスベン"_s);
    QCOMPARE(d->text(form2::slotOffsetBox(1))->text(),
             u"slot 1 text"_s); // not a custom slot: left alone
    QCOMPARE(nameBox(6), u"ブリスベン"_s);
}

void TestDialogOpening::reopenAfterClosing()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    d->selectOption(form2::slotOption(3, 3));          // slot 3 row 3: ナイロビ
    d->selectOption(form2::slotOption(9, kCustomRow)); // slot 9: その他
    d->text(form2::slotOffsetBox(9))->setText(u"-3"_s);
    d->text(form2::slotNameBox(9))->setText(u"ブエノスアイレス"_s);
    d->command(form2::slotEnterButton(9))->click();
    d->text(form2::slotNameBox(1))->setText(u"typed, never stored"_s);
    d->command(form2::kCloseButton)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    d = opened();
    QVERIFY(d->option(form2::slotOption(3, 3))->isChecked());
    QVERIFY(d->option(form2::slotOption(9, kCustomRow))->isChecked());
    QCOMPARE(d->text(form2::slotOffsetBox(9))->text(), u"-3"_s);
    QCOMPARE(d->text(form2::slotNameBox(9))->text(), u"ブエノスアイレス"_s);
    QCOMPARE(d->text(form2::slotNameBox(1))->text(),
             QString()); // slot 1 is not custom: its boxes are empty
    QVERIFY(d->text(form2::slotNameBox(1))->isHidden());
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(), u"9"_s);
    QCOMPARE(d->text(form2::kClockZoneNameBox)->text(), u"東京"_s);
    QVERIFY(d->option(form2::mapOption(1))->isChecked());
    QCOMPARE(nameBox(3), u"ナイロビ"_s);
    QCOMPARE(nameBox(9), u"ブエノスアイレス"_s);
}

void TestDialogOpening::loadStepEndsAtFailingTest()
{
    writeFirstRunDefaults();
    store(keys::popupOffset(1), u"5.5"_s);
    store(keys::mapFlag(1), QString()); // cannot be tested: the load step stops there
    CityDialogHost &host = m_window->cityDialog();
    QCOMPARE(host.loadedView(), nullptr); // the creator is told to skip its step
    CityDialog *d = host.builtView();
    QVERIFY(d);
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(),
             u"9"_s); // steps before the failing test ran
    QVERIFY(d->text(form2::kClockZoneOffsetBox)->isReadOnly());
    QCOMPARE(d->text(form2::popupOffsetBox(1))->text(), QString()); // steps after it did not
    QCOMPARE(host.loadedView(), d);

    // The guarded opening sequence goes on past the same value: map 1 is selected.
    host.open();
    QVERIFY(d->option(form2::mapOption(1))->isChecked());
    QVERIFY(d->isVisible());

    // A popup choice that is no number ends the load step after the boxes are filled.
    d->command(form2::kCloseButton)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store(keys::mapFlag(1), u"true"_s);
    store(keys::popupChoice(1), u"x"_s);
    store(keys::popupChoice(2), u"3"_s);
    QCOMPARE(host.loadedView(), nullptr);
    d = host.builtView();
    QCOMPARE(d->text(form2::popupOffsetBox(1))->text(), u"5.5"_s);
    QVERIFY(d->option(form2::mapOption(1))->isChecked());
    QVERIFY(!d->option(form2::popupOption(2, kPopupCustom))->isChecked()); // popup 2 never reached
}

void TestDialogOpening::loadStepFillsPopups_data()
{
    QTest::addColumn<QStringList>("choices"); // pop1..3
    QTest::addColumn<QList<int>>("checked");  // the checked row of each popup; 0: none

    QTest::newRow("hidden, preset, custom")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << QList<int>{1, 2, 3};
    QTest::newRow("custom, hidden, preset")
        << QStringList{u"3"_s, u"1"_s, u"2"_s} << QList<int>{3, 1, 2};
    QTest::newRow("other numbers select nothing")
        << QStringList{u"0"_s, u"4"_s, u"2.0"_s} << QList<int>{0, 0, 2};
}

void TestDialogOpening::loadStepFillsPopups()
{
    QFETCH(QStringList, choices);
    QFETCH(QList<int>, checked);
    writeFirstRunDefaults();
    const QStringList texts = {u"5.5"_s,          u"ムンバイ"_s, u"-3.5"_s,
                               u"ﾆｭｰﾌｧﾝﾄﾞﾗﾝﾄﾞ"_s, u"ten"_s,      QString()};
    for (int n = 21; n <= 26; ++n)
        store(keys::text(n), texts[n - 21]);
    for (int p = 1; p <= 3; ++p)
        store(keys::popupChoice(p), choices[p - 1]);

    CityDialog *d = m_window->cityDialog().loadedView();
    QVERIFY(d);
    for (int n = 21; n <= 26; ++n)
        QCOMPARE(d->text(n)->text(), texts[n - 21].isNull() ? u""_s : texts[n - 21]);
    for (int p = 1; p <= 3; ++p) {
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(d->option(form2::popupOption(p, row))->isChecked(), row == checked[p - 1]);
    }
    // A selected row runs its operation, which stores the choice as a plain number; other
    // numbers are left as they were.
    for (int p = 1; p <= 3; ++p) {
        const int row = checked[p - 1];
        QCOMPARE(stored(keys::popupChoice(p)), row ? QString::number(row) : choices[p - 1]);
    }
}

void TestDialogOpening::closingMainWindowClosesDialog_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void TestDialogOpening::closingMainWindowClosesDialog()
{
    QFETCH(bool, shown);
    writeFirstRunDefaults();
    m_window->load();
    CityDialogHost &host = m_window->cityDialog();
    if (shown)
        host.open();
    else
        host.loadedView();
    QPointer<CityDialog> dialog(host.builtView());
    QVERIFY(dialog);
    // "終了" on the main window: the dialog has no owner, so it must be closed with it, or
    // the program would live on.
    m_window->findChild<QPushButton *>(u"Command1"_s)->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(host.builtView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(TestDialogOpening)
#include "tst_dialog_opening.moc"
