// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "popup_rule.h"

#include "city_clock.h"
#include "design.h"
#include "settings.h"

#include <QTest>

#include <array>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// Three boxes as the main window holds them, the steps applied as it applies them. Every box
// starts shown with "before" on each line, so that a box no step touches can be told apart.
struct Boxes
{
    struct Box
    {
        bool visible = true;
        QString name = u"before"_s, date = u"before"_s, time = u"before"_s;
    };
    std::array<Box, kPopupBoxCount> boxes;

    // By popup: the preset label's caption and what the custom name box holds.
    static QString nameOf(int popup, PopupName name)
    {
        static const std::array<QString, kPopupCount> presets = {u"ロンドン"_s, u"東京"_s,
                                                                 u"ニューヨーク"_s};
        return name == PopupName::Preset ? presets[popup - 1] : u"custom%1"_s.arg(popup);
    }

    void apply(const std::vector<PopupStep> &steps)
    {
        for (const PopupStep &step : steps) {
            Box &box = boxes[step.box - 1];
            switch (step.kind) {
            case PopupStep::Hide:
                box.visible = false;
                break;
            case PopupStep::Show:
                box.visible = true;
                break;
            case PopupStep::Name:
                box.name = nameOf(step.popup, step.name);
                break;
            case PopupStep::Lines:
                box.date = u"d%1"_s.arg(step.popup);
                box.time = u"t%1"_s.arg(step.popup);
                break;
            }
        }
    }

    // "name|date|time", with "hidden " before a hidden box's lines, which it keeps.
    QString shown(int box) const
    {
        const Box &b = boxes[box - 1];
        return (b.visible ? QString() : u"hidden "_s) + b.name + u'|' + b.date + u'|' + b.time;
    }
};

// option48..51 as stored ("-": absent) and pop1..3 as stored.
Readings readingsOf(const QStringList &mapKeys, const QStringList &choices)
{
    Readings r;
    for (int m = 1; m <= kMapCount; ++m) {
        const QString &key = mapKeys[m - 1];
        r.mapFlags.flags[m - 1] = flagValue(key == u"-"_s ? QString() : key);
    }
    for (int p = 1; p <= kPopupCount; ++p)
        r.popupCities[p - 1].choice = readChoice(choices[p - 1], kPopupCustom);
    return r;
}

} // namespace

// The popups' rule without a window: the tick's four passes and what a choice in the dialog
// does to the boxes.
class TestPopupRule : public QObject
{
    Q_OBJECT

private slots:
    void tickPasses_data();
    void tickPasses();
    void stepsOnOneBox_data();
    void stepsOnOneBox();
    void popupTexts_data();
    void popupTexts();
    void rowEffect_data();
    void rowEffect();
    void mapChoiceShowsEveryPopupNotHidden();
};

void TestPopupRule::tickPasses_data()
{
    QTest::addColumn<QStringList>("mapKeys"); // option48..51; "-": absent
    QTest::addColumn<QStringList>("choices"); // pop1..3
    QTest::addColumn<QStringList>("boxes");   // left, centre, right

    const QString london = u"ロンドン|d1|t1"_s, tokyo = u"東京|d2|t2"_s,
                  newYork = u"ニューヨーク|d3|t3"_s, before = u"before|before|before"_s;
    const QStringList presets = {u"2"_s, u"2"_s, u"2"_s};
    const QStringList firstKind = {london, tokyo, newYork};
    const QStringList secondKind = {newYork, london, tokyo};
    const auto only = [](int map, const QString &value) {
        QStringList keys = {u"false"_s, u"false"_s, u"false"_s, u"false"_s};
        keys[map - 1] = value;
        return keys;
    };
    const QStringList map1AndAbsent = {u"true"_s, u"-"_s, u"-"_s, u"-"_s};

    QTest::newRow("map 1") << only(1, u"true"_s) << presets << firstKind;
    QTest::newRow("map 2") << only(2, u"true"_s) << presets << secondKind;
    QTest::newRow("map 3") << only(3, u"true"_s) << presets << firstKind;
    QTest::newRow("map 4, flag in capitals") << only(4, u"TRUE"_s) << presets << secondKind;
    QTest::newRow("map 1, others absent: every pass runs, maps 2 and 4 win")
        << map1AndAbsent << presets << secondKind;
    QTest::newRow("map 3 and an unreadable map 2 flag")
        << QStringList{u"false"_s, u"yes"_s, u"true"_s, u"false"_s} << presets << secondKind;
    QTest::newRow("every flag false: no pass, nothing changes")
        << QStringList{u"false"_s, u"false"_s, u"false"_s, u"false"_s}
        << QStringList{u"1"_s, u"3"_s, u"2"_s} << QStringList{before, before, before};
    QTest::newRow("hidden keeps its lines")
        << only(1, u"true"_s) << QStringList{u"1"_s, u"2"_s, u"2"_s}
        << QStringList{u"hidden "_s + before, tokyo, newYork};
    QTest::newRow("a word hides") << only(1, u"true"_s) << QStringList{u"2"_s, u"x"_s, u"2"_s}
                                  << QStringList{london, u"hidden "_s + before, newYork};
    QTest::newRow("an absent choice hides")
        << only(2, u"true"_s) << QStringList{u"2"_s, u"2"_s, QString()}
        << QStringList{u"hidden "_s + before, london, tokyo};
    QTest::newRow("7 leaves the box") << only(1, u"true"_s) << QStringList{u"7"_s, u"2"_s, u"2"_s}
                                      << QStringList{before, tokyo, newYork};
    QTest::newRow("custom city") << only(4, u"true"_s) << QStringList{u"3"_s, u"2"_s, u"3"_s}
                                 << QStringList{u"custom3|d3|t3"_s, u"custom1|d1|t1"_s, tokyo};
    // What the last pass leaves alone keeps what an earlier pass wrote: here popup 2's city
    // in the centre box from maps 1 and 3, beside its own in the right box from maps 2 and 4.
    QTest::newRow("every pass, popup 1 at 7: the centre keeps popup 2")
        << map1AndAbsent << QStringList{u"7"_s, u"2"_s, u"2"_s}
        << QStringList{newYork, tokyo, tokyo};
    // Hidden in the right box by the first passes, then in the left box by the last ones,
    // which keeps the lines that the first passes gave popup 1 there.
    QTest::newRow("every pass, popup 3 hidden")
        << map1AndAbsent << QStringList{u"2"_s, u"2"_s, u"1"_s}
        << QStringList{u"hidden "_s + london, london, tokyo};
}

void TestPopupRule::tickPasses()
{
    QFETCH(QStringList, mapKeys);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, boxes);
    Boxes window;
    window.apply(popupUpdate(readingsOf(mapKeys, choices)));
    for (int box = 1; box <= kPopupBoxCount; ++box)
        QCOMPARE(window.shown(box), boxes[box - 1]);
}

void TestPopupRule::stepsOnOneBox_data()
{
    QTest::addColumn<QString>("choice"); // pop1, on map 1 alone: the left box
    QTest::addColumn<std::vector<PopupStep>>("steps");

    using enum PopupStep::Kind;
    QTest::newRow("hidden") << u"1"_s << std::vector<PopupStep>{{Hide, 1, 1}};
    // Shown before its name is set.
    QTest::newRow("preset") << u"2"_s
                            << std::vector<PopupStep>{
                                   {Show, 1, 1}, {Name, 1, 1, PopupName::Preset}, {Lines, 1, 1}};
    // Named before it is shown.
    QTest::newRow("custom") << u"3"_s
                            << std::vector<PopupStep>{
                                   {Name, 1, 1, PopupName::Custom}, {Show, 1, 1}, {Lines, 1, 1}};
    QTest::newRow("other number") << u"4"_s << std::vector<PopupStep>{};
}

void TestPopupRule::stepsOnOneBox()
{
    QFETCH(QString, choice);
    QFETCH(std::vector<PopupStep>, steps);
    const QStringList map1 = {u"true"_s, u"false"_s, u"false"_s, u"false"_s};
    std::vector<PopupStep> all = popupUpdate(readingsOf(map1, {choice, u"1"_s, u"1"_s}));
    // The left box's steps come first, then the two hidden boxes'.
    QCOMPARE(all.size(), steps.size() + 2);
    QVERIFY(std::equal(steps.begin(), steps.end(), all.begin()));
    QCOMPARE(all[steps.size()], (PopupStep{PopupStep::Hide, 2, 2}));
    QCOMPARE(all[steps.size() + 1], (PopupStep{PopupStep::Hide, 3, 3}));
}

void TestPopupRule::popupTexts_data()
{
    QTest::addColumn<int>("popup");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");

    // Clock zone 9 at 2024-03-02 08:30:00.
    QTest::newRow("preset 3") << 3 << u"2"_s << u"9"_s << u"03月01日(金)"_s << u"PM 06:30:00"_s;
    QTest::newRow("hidden") << 1 << u"1"_s << u"5.5"_s << QString() << QString();
    QTest::newRow("a word: as hidden") << 1 << u"x"_s << u"5.5"_s << QString() << QString();
    QTest::newRow("custom 5.5") << 1 << u"3"_s << u"5.5"_s << u"03月02日(土)"_s << u"AM 05:00:00"_s;
    QTest::newRow("custom, no number: zone 0")
        << 2 << u"3"_s << u"abc"_s << u"03月01日(金)"_s << u"PM 11:30:00"_s;
    QTest::newRow("custom 14: the offset on the time line")
        << 1 << u"3"_s << u"14"_s << QString() << u"14"_s;
    QTest::newRow("7: the offset on the time line")
        << 2 << u"7"_s << u"-3"_s << QString() << u"-3"_s;
}

void TestPopupRule::popupTexts()
{
    QFETCH(int, popup);
    QFETCH(QString, choice);
    QFETCH(QString, offset);
    QFETCH(QString, date);
    QFETCH(QString, time);
    StoredCity stored;
    stored.choice = readChoice(choice, kPopupCustom);
    stored.offsetText = offset;
    stored.offset = Offset{readNumber(offset)};
    const CityClock zones(QDateTime(QDate(2024, 3, 2), QTime(8, 30)), 9.0);
    const PopupTexts texts = orvanta::popupTexts(popup, stored, zones);
    QCOMPARE(texts.date, date);
    QCOMPARE(texts.time, time);
}

void TestPopupRule::rowEffect_data()
{
    QTest::addColumn<int>("map"); // 0: no map option selected
    QTest::addColumn<int>("popup");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("name"); // 0 kept, 1 preset, 2 custom
    QTest::addColumn<bool>("storesEmptyCity");

    QTest::newRow("map 2, popup 3 preset: the left box")
        << 2 << 3 << kPopupPreset << true << 1 << true << 1 << true;
    QTest::newRow("map 2, popup 1 hidden: the centre box")
        << 2 << 1 << kPopupHidden << true << 2 << false << 0 << true;
    QTest::newRow("map 4, popup 2 custom: the right box, the city kept")
        << 4 << 2 << kPopupCustom << true << 3 << true << 2 << false;
    QTest::newRow("map 3, popup 1 custom")
        << 3 << 1 << kPopupCustom << true << 1 << true << 2 << false;
    QTest::newRow("no map, preset: nothing happens")
        << 0 << 2 << kPopupPreset << false << 0 << false << 0 << false;
    QTest::newRow("no map, hidden: as maps 1 and 3")
        << 0 << 3 << kPopupHidden << true << 3 << false << 0 << true;
}

void TestPopupRule::rowEffect()
{
    QFETCH(int, map);
    QFETCH(int, popup);
    QFETCH(int, row);
    QFETCH(bool, runs);
    QFETCH(int, box);
    QFETCH(bool, visible);
    QFETCH(int, name);
    QFETCH(bool, storesEmptyCity);
    const PopupRowEffect effect = popupRowEffect(map, popup, row);
    QCOMPARE(effect.runs, runs);
    if (!runs)
        return;
    QCOMPARE(effect.box, box);
    QCOMPARE(effect.visible, visible);
    const std::array<std::optional<PopupName>, 3> names = {std::nullopt, PopupName::Preset,
                                                           PopupName::Custom};
    QCOMPARE(effect.name, names[name]);
    QCOMPARE(effect.storesEmptyCity, storesEmptyCity);
}

void TestPopupRule::mapChoiceShowsEveryPopupNotHidden()
{
    // Popup 1 hidden, popup 2 with no row selected, popup 3 custom, moved to map 2's boxes.
    const auto boxes = popupBoxesOnMap(2, {kPopupHidden, 0, kPopupCustom});
    QCOMPARE(boxes[0].box, 2);
    QCOMPARE(boxes[0].visible, false);
    QCOMPARE(boxes[1].box, 3);
    QCOMPARE(boxes[1].visible, true);
    QCOMPARE(boxes[2].box, 1);
    QCOMPARE(boxes[2].visible, true);
}

QTEST_GUILESS_MAIN(TestPopupRule)
#include "tst_popup_rule.moc"
