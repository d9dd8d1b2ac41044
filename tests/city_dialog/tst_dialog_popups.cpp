// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's popup choice: hidden, preset or custom, and the box it lands in.

#include "city_dialog_layout.h"
#include "design.h"
#include "dialog_fixture.h"

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

class TestDialogPopups : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    // init() and cleanup() run around every test and every data row. cleanup() also runs after a
    // failed check, which returns early from the test, so no window is left for the next one.
    void init() { startDialogTest(); }
    void cleanup() { stopWindow(); }

    void popupChoiceUnderMap2();
    void popupPresetWithoutMap();
    void popupHiddenThenCustom();
    void enterPopupCityWritesItsMapsBox_data();
    void enterPopupCityWritesItsMapsBox();
    void popupPresetEmptiesItsCustomCity();
};

void TestDialogPopups::popupChoiceUnderMap2()
{
    writeFirstRunDefaults();
    // Opening selects the first flag that reads true, so map 1 must be cleared for map 2 to win.
    store(keys::mapFlag(1), u"false"_s);
    store(keys::mapFlag(2), u"true"_s);
    store(keys::popupChoice(3), u"1"_s);
    CityDialog *d = opened();
    QVERIFY(m_window->popupFrame(1)->isHidden()); // popup 3's box under map 2
    // A marker in popup 1's box under map 2; hiding that popup later must leave it standing.
    m_window->popupLine(2, 1)->setText(u"centre"_s);

    // POPUP3: ニューヨーク
    QTest::mouseClick(d->option(form2::popupOption(3, kPopupPreset)), Qt::LeftButton);
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(1, 1)->text(), u"ニューヨーク"_s);
    QCOMPARE(stored(keys::popupChoice(3)), u"2"_s);
    QVERIFY(d->text(form2::popupOffsetBox(3))->isHidden() &&
            d->text(form2::popupNameBox(3))->isHidden() &&
            d->command(form2::popupEnterButton(3))->isHidden());

    // POPUP1: 表示しない
    QTest::mouseClick(d->option(form2::popupOption(1, kPopupHidden)), Qt::LeftButton);
    QVERIFY(m_window->popupFrame(2)->isHidden());
    // Popup 1 sits in box 2 here, so box 1, which now shows popup 3, must survive the click.
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(2, 1)->text(), u"centre"_s); // its lines stay
    QCOMPARE(stored(keys::popupChoice(1)), u"1"_s);
}

void TestDialogPopups::popupPresetWithoutMap()
{
    writeFirstRunDefaults();
    // With no flag true, opening selects no map and map() gives 0.
    for (int m = 1; m <= 4; ++m)
        store(keys::mapFlag(m), u"false"_s);
    store(keys::popupChoice(2), u"3"_s);
    store(keys::popupOffset(2), u"5.5"_s);
    store(keys::popupName(2), u"ムンバイ"_s);
    CityDialog *d = opened();
    QCOMPARE(m_window->choices().map(), 0);
    QVERIFY(d->text(form2::popupOffsetBox(2))->isVisible());
    // Hidden by hand, so that a preset click which placed the popup after all would be noticed.
    m_window->setPopupBoxVisible(2, false);
    const QString top = m_window->popupLine(2, 1)->text();

    // POPUP2: 東京
    QTest::mouseClick(d->option(form2::popupOption(2, kPopupPreset)), Qt::LeftButton);
    // Without a map the preset click changes nothing: the choice stays 3 and the custom city, the
    // box and the entry fields are kept.
    QCOMPARE(stored(keys::popupChoice(2)), u"3"_s);
    QCOMPARE(stored(keys::popupOffset(2)), u"5.5"_s);
    QCOMPARE(stored(keys::popupName(2)), u"ムンバイ"_s);
    QVERIFY(m_window->popupFrame(2)->isHidden());
    QCOMPARE(m_window->popupLine(2, 1)->text(), top);
    QVERIFY(d->text(form2::popupOffsetBox(2))->isVisible() &&
            d->command(form2::popupEnterButton(2))->isVisible());

    // Hidden and custom need no map: they use the first placement.
    QTest::mouseClick(d->option(form2::popupOption(2, kPopupHidden)), Qt::LeftButton);
    QCOMPARE(stored(keys::popupChoice(2)), u"1"_s);
    QVERIFY(m_window->popupFrame(2)->isHidden());
}

void TestDialogPopups::popupHiddenThenCustom()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"4.5"_s);
    store(keys::popupName(1), u"カブール"_s);
    CityDialog *d = opened();
    QTest::mouseClick(d->option(form2::popupOption(1, kPopupHidden)), Qt::LeftButton); // 表示しない
    QVERIFY(m_window->popupFrame(1)->isHidden());
    QCOMPARE(stored(keys::popupChoice(1)), u"1"_s);
    // Hiding empties the stored city. QString() compares equal to an empty text too, so this holds
    // for an absent or an empty entry.
    QCOMPARE(stored(keys::popupOffset(1)), QString());
    QCOMPARE(stored(keys::popupName(1)), QString());
    QVERIFY(d->text(form2::popupOffsetBox(1))->isHidden() &&
            d->text(form2::popupNameBox(1))->isHidden() &&
            d->command(form2::popupEnterButton(1))->isHidden());
    QCOMPARE(d->text(form2::popupNameBox(1))->text(), u"カブール"_s); // the boxes keep their texts

    QTest::mouseClick(d->option(form2::popupOption(1, kPopupCustom)), Qt::LeftButton); // その他
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(1, 1)->text(), u"カブール"_s);
    QCOMPARE(stored(keys::popupChoice(1)), u"3"_s);
    QCOMPARE(stored(keys::popupName(1)), QString()); // only "入力" stores the city
    QVERIFY(d->text(form2::popupOffsetBox(1))->isVisible() &&
            d->text(form2::popupNameBox(1))->isVisible() &&
            d->command(form2::popupEnterButton(1))->isVisible());
    // The tick shows the stored offset, empty until "入力": zone 0.
    m_window->tick();
    // Zone 0 stands at 11:30 in the evening; had the offset 4.5 still been stored, the line would
    // show 4:00 in the morning.
    QCOMPARE(m_window->popupLine(1, 3)->text(), u"PM 11:30:00"_s);
}

// Maps 1 and 3 place popups 1, 2, 3 in the boxes of the same number. Maps 2 and 4 place popup 3
// left, popup 1 centre and popup 2 right, so popup 3 moves from box 3 to box 1.
void TestDialogPopups::enterPopupCityWritesItsMapsBox_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("popup");
    QTest::addColumn<int>("box"); // 1 left, 2 centre, 3 right

    QTest::newRow("map 2, popup 1: centre") << 2 << 1 << 2;
    QTest::newRow("map 2, popup 3: left") << 2 << 3 << 1;
    QTest::newRow("map 4, popup 2: right") << 4 << 2 << 3;
    QTest::newRow("map 4, popup 3: left") << 4 << 3 << 1;
    QTest::newRow("map 3, popup 3: right") << 3 << 3 << 3;
}

void TestDialogPopups::enterPopupCityWritesItsMapsBox()
{
    QFETCH(int, map);
    QFETCH(int, popup);
    QFETCH(int, box);
    writeFirstRunDefaults();
    for (int m = 1; m <= 4; ++m)
        store(keys::mapFlag(m), m == map ? u"true"_s : u"false"_s);
    CityDialog *d = opened();
    QCOMPARE(m_window->choices().map(), map);
    QTest::mouseClick(d->option(form2::popupOption(popup, kPopupCustom)), Qt::LeftButton); // その他
    // The marks go in after the "その他" click, which may write a line itself; from here a changed
    // line can only come from "入力".
    for (int b = 1; b <= 3; ++b)
        m_window->popupLine(b, 1)->setText(u"-"_s);
    d->text(form2::popupOffsetBox(popup))->setText(u"4"_s);
    d->text(form2::popupNameBox(popup))->setText(u"ドバイ"_s);

    QTest::mouseClick(d->command(form2::popupEnterButton(popup)), Qt::LeftButton); // 入力
    for (int b = 1; b <= 3; ++b)
        QCOMPARE(m_window->popupLine(b, 1)->text(), b == box ? u"ドバイ"_s : u"-"_s);
    QCOMPARE(stored(keys::popupName(popup)), u"ドバイ"_s);
}

void TestDialogPopups::popupPresetEmptiesItsCustomCity()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"4.5"_s);
    store(keys::popupName(1), u"カブール"_s);
    CityDialog *d = opened();
    QVERIFY(d->text(form2::popupNameBox(1))->isVisible());

    QTest::mouseClick(d->option(form2::popupOption(1, kPopupPreset)), Qt::LeftButton); // ロンドン
    // With a map selected the preset is stored, and the custom offset and name are emptied with
    // it.
    QCOMPARE(stored(keys::popupChoice(1)), u"2"_s);
    QCOMPARE(stored(keys::popupOffset(1)), QString());
    QCOMPARE(stored(keys::popupName(1)), QString());
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(1, 1)->text(), u"ロンドン"_s);
    QVERIFY(d->text(form2::popupOffsetBox(1))->isHidden() &&
            d->text(form2::popupNameBox(1))->isHidden() &&
            d->command(form2::popupEnterButton(1))->isHidden());
    QCOMPARE(d->text(form2::popupNameBox(1))->text(), u"カブール"_s); // the boxes keep their texts
    // A later "その他" finds no stored city: the tick shows zone 0 until "入力".
    QTest::mouseClick(d->option(form2::popupOption(1, kPopupCustom)), Qt::LeftButton);
    m_window->tick();
    QCOMPARE(m_window->popupLine(1, 3)->text(), u"PM 11:30:00"_s);
}

// The macro supplies main(). The moc output is included below it because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestDialogPopups)
#include "tst_dialog_popups.moc"
