// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's map choice: the picture, the stored flags and the popup boxes.

#include "city_dialog_layout.h"
#include "design.h"
#include "dialog_fixture.h"
#include "map_picture_internal.h"

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

class TestDialogMaps : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init() { startDialogTest(); }
    void cleanup() { stopWindow(); }

    void mapChoice_data();
    void mapChoice();
    void mapChoiceWithNoPopupOptionSelected();
};

void TestDialogMaps::mapChoice_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<QStringList>("boxes"); // left, centre, right: shown or hidden

    // Popup 3 hidden, popups 1 and 2 on their preset cities.
    QTest::newRow("map 3: the same boxes") << 3 << QStringList{u"shown"_s, u"shown"_s, u"hidden"_s};
    QTest::newRow("map 2: popup 3's box is the left")
        << 2 << QStringList{u"hidden"_s, u"shown"_s, u"shown"_s};
    QTest::newRow("map 4") << 4 << QStringList{u"hidden"_s, u"shown"_s, u"shown"_s};
    QTest::newRow("map 1 again") << 1 << QStringList{u"shown"_s, u"shown"_s, u"hidden"_s};
}

void TestDialogMaps::mapChoice()
{
    QFETCH(int, map);
    QFETCH(QStringList, boxes);
    writeFirstRunDefaults();
    store(keys::popupChoice(3), u"1"_s);
    store(keys::mapFlag(3), u"junk"_s);
    CityDialog *d = opened();
    m_window->tick();
    const QString centreBefore = m_window->popupLine(2, 1)->text();
    QCOMPARE(centreBefore, u"東京"_s);

    QTest::mouseClick(d->option(form2::mapOption(map)), Qt::LeftButton);
    for (int m = 1; m <= 4; ++m)
        QCOMPARE(stored(keys::mapFlag(m)), m == map ? u"true"_s : u"false"_s);
    const std::optional<QImage> picture = map_picture::load(map_picture::path(map));
    QVERIFY(picture);
    QCOMPARE(m_window->picture()->pixmap().toImage(), QPixmap::fromImage(*picture).toImage());
    for (int box = 1; box <= 3; ++box)
        QCOMPARE(m_window->popupFrame(box)->isHidden() ? u"hidden"_s : u"shown"_s, boxes[box - 1]);
    // The lines change only at the next tick, which writes the new placement into them.
    QCOMPARE(m_window->popupLine(2, 1)->text(), centreBefore);
    m_window->tick();
    QCOMPARE(m_window->popupLine(2, 1)->text(), map % 2 == 0 ? u"ロンドン"_s : u"東京"_s);
}

void TestDialogMaps::mapChoiceWithNoPopupOptionSelected()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(2), u"7"_s); // selects no row of POPUP2
    CityDialog *d = opened();
    QVERIFY(!d->option(form2::popupOption(2, kPopupHidden))->isChecked() &&
            !d->option(form2::popupOption(2, kPopupPreset))->isChecked());
    m_window->setPopupBoxVisible(2, false);
    d->selectOption(form2::mapOption(3));          // map 3
    QVERIFY(!m_window->popupFrame(2)->isHidden()); // not hidden, so shown
    d->selectOption(form2::mapOption(2));          // map 2: popup 2 in the right box
    QVERIFY(!m_window->popupFrame(3)->isHidden());
}

QTEST_MAIN(TestDialogMaps)
#include "tst_dialog_maps.moc"
