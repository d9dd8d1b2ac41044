// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The comparing strip on its own: its controls from the layout table, what each says and
// asks for, where it lies on each map, and the colours that mark the hours.

#include "compare_strip.h"
#include "hour_marks.h"
#include "main_window_layout.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// Gives the wall-clock digits of an ISO text such as "2027-01-05T10:00" as a UTC date-time, so the
// expected texts can be written with the same digits.
QDateTime wall(const char *iso)
{
    // A text without an offset parses as local time. Rebuilding it from its date and time under
    // UTC drops the zone of the machine that runs the test.
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

// Every accessibility event sent for one object while it lives.
struct EventLog
{
    // Static because Qt takes the update handler as a plain function pointer, which carries no
    // object with it. One log at a time, therefore: a second one would empty this list and turn
    // the watch to its own object.
    static inline QList<QAccessible::Event> events;
    static inline const QObject *watched = nullptr;
    static void handler(QAccessibleEvent *event)
    {
        // Events for the children of the watched object are dropped here, so a count speaks for
        // that object alone.
        if (event->object() == watched)
            events.append(event->type());
    }
    explicit EventLog(const QObject *object)
    {
        // As a screen reader's bridge turns it on; the handler stands in for the bridge.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        // The old events go and the new object is set before the handler is installed, so the
        // first event that arrives already meets the right state.
        events.clear();
        watched = object;
        QAccessible::installUpdateHandler(&EventLog::handler);
    }
    ~EventLog()
    {
        QAccessible::installUpdateHandler(nullptr);
        watched = nullptr;
    }
    qsizetype count(QAccessible::Event type) const { return events.count(type); }
};

} // namespace

// QtTest pairs each slot ending in _data with the test of the same name and runs that test once
// per row. Tests that need a strip build their own on a bare parent, so none relies on what
// another left behind.
class TestCompareStrip : public QObject
{
    Q_OBJECT

private slots:
    void controlsFromTheTable();
    void tabReachesEveryControl();
    void stepButtons_data();
    void stepButtons();
    void typingAsksForTheMoment();
    void boxesKeepTheInputMethodOut();
    void oneAnnouncementPerStep();
    void placeOnEveryMap();
    void widestTextsFit();
    void markColoursReadInBothThemes_data();
    void markColoursReadInBothThemes();
};

void TestCompareStrip::controlsFromTheTable()
{
    QWidget picture;
    CompareStrip strip(&picture);
    for (const strip::Control &row : strip::kControls) {
        auto *widget = strip.findChild<QWidget *>(row.name.toString());
        QVERIFY2(widget, qPrintable(row.name.toString()));
        // The table holds twips and the widget pixels, so the row is converted before the two are
        // compared.
        QCOMPARE(widget->geometry(), twipsRect(row.geometry));
        QVERIFY(strip.rect().contains(widget->geometry()));
        QCOMPARE(widget->accessibleName(), row.accessibleName.toString());
        QVERIFY(!widget->accessibleName().isEmpty());
        // The cast gives null for the boxes, which have no caption to compare.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), row.caption.toString());
    }
    // One moment is spread over three widgets: 5 January 2027 is a Tuesday, hence 2027-01-05, (火)
    // and 10:00.
    strip.showMoment(u"東京"_s, wall("2027-01-05T10:00"), u"今から +12時間30分"_s);
    QCOMPARE(strip.cityLabel()->text(), u"東京"_s);
    QCOMPARE(strip.dateBox()->text(), u"2027-01-05"_s);
    QCOMPARE(strip.findChild<QLabel *>(u"compareWeekday"_s)->text(), u"(火)"_s);
    QCOMPARE(strip.timeBox()->text(), u"10:00"_s);
    QCOMPARE(strip.distanceLabel()->text(), u"今から +12時間30分"_s);
}

void TestCompareStrip::tabReachesEveryControl()
{
    QWidget picture;
    picture.resize(865, 500);
    CompareStrip strip(&picture);
    strip.showMoment(u"東京"_s, wall("2027-01-05T10:00"), u"今から 0分"_s);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    auto *first = strip.findChild<QWidget *>(strip::kControls.front().name.toString());
    first->setFocus();
    // The order of the table is the tab order. The name is checked before Tab is pressed, so row n
    // must be reached by n − 1 presses from the first; where the press after the last row leads is
    // not checked.
    for (const strip::Control &row : strip::kControls) {
        QCOMPARE(QApplication::focusWidget()->objectName(), row.name.toString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

void TestCompareStrip::stepButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("notches");
    for (const strip::Control &row : strip::kControls) {
        // The other kinds of control have no step to ask for, so they get no row.
        if (row.kind == strip::Kind::StepButton)
            QTest::newRow(qPrintable(row.name.toString()))
                << row.name.toString() << int(row.step) << row.notches;
    }
}

void TestCompareStrip::stepButtons()
{
    QFETCH(QString, name);
    QFETCH(int, step);
    QFETCH(int, notches);
    QWidget picture;
    CompareStrip strip(&picture);
    QSignalSpy asked(&strip, &CompareStrip::stepAsked);
    strip.button(name)->click();
    QCOMPARE(asked.size(), 1);
    // The enum travels through the signal's QVariant and is compared as int, the type of the data
    // column.
    QCOMPARE(int(asked.at(0).at(0).value<MomentStep>()), step);
    QCOMPARE(asked.at(0).at(1).toInt(), notches);
    // A row of 0 notches would pass the comparison above, so it is refused on its own.
    QVERIFY(notches != 0);
}

void TestCompareStrip::typingAsksForTheMoment()
{
    QWidget picture;
    CompareStrip strip(&picture);
    strip.showMoment(u"東京"_s, wall("2027-01-05T10:00"), u"今から 0分"_s);
    QSignalSpy typed(&strip, &CompareStrip::typed);
    // setText() emits no textEdited and leaves isModified() false, so keeping this text through
    // the next showMoment() cannot rest on either sign.
    strip.timeBox()->setText(u"1530"_s);
    // A tick that shows the same moment, a minute further from now, keeps what is typed.
    strip.showMoment(u"東京"_s, wall("2027-01-05T10:00"), u"今から −1分"_s);
    QCOMPARE(strip.timeBox()->text(), u"1530"_s);
    QCOMPARE(strip.distanceLabel()->text(), u"今から −1分"_s);
    QTest::keyClick(strip.timeBox(), Qt::Key_Return);
    strip.dateBox()->setText(u"1/9"_s);
    QTest::keyClick(strip.dateBox(), Qt::Key_Enter);
    QCOMPARE(typed.size(), 2);
    // The first argument joins both boxes with a space, the second is the text of the box where
    // the key was pressed. Nothing answers the signal here, so 1530 still stands in the time box
    // when 1/9 is entered, which gives "1/9 1530".
    QCOMPARE(typed.at(0), (QVariantList{u"2027-01-05 1530"_s, u"1530"_s}));
    QCOMPARE(typed.at(1), (QVariantList{u"1/9 1530"_s, u"1/9"_s}));

    // A text not taken is said in words where the distance stands.
    strip.showNotTaken(u"あした "_s);
    // The space typed after あした is gone from the sentence.
    QCOMPARE(strip.distanceLabel()->text(), u"「あした」は日時として読めません"_s);
    QCOMPARE(strip.accessibleDescription(), strip.distanceLabel()->text());
}

void TestCompareStrip::boxesKeepTheInputMethodOut()
{
    QWidget picture;
    CompareStrip strip(&picture);
    for (QLineEdit *box : {strip.dateBox(), strip.timeBox()}) {
        // A read-only line edit turns the input method off by itself, so this rules out that the
        // checks below pass for that reason.
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        QVERIFY(!box->testAttribute(Qt::WA_InputMethodEnabled));
    }
}

void TestCompareStrip::oneAnnouncementPerStep()
{
    QWidget picture;
    CompareStrip strip(&picture);
    // Declared after the strip, so it is destroyed first and never watches an object that is gone.
    const EventLog log(&strip);
    // What changes every minute (how far the moment is from now) is shown, never announced.
    for (int minute = 0; minute < 3; ++minute)
        strip.showMoment(u"東京"_s, wall("2027-01-05T10:00"), u"今から +%1分"_s.arg(minute));
    QCOMPARE(log.count(QAccessible::DescriptionChanged), 0);
    strip.announce(u"東京 1月5日(火) 10:15、今から +15分"_s);
    QCOMPARE(log.count(QAccessible::DescriptionChanged), 1);
    // The same sentence again is no news.
    strip.announce(u"東京 1月5日(火) 10:15、今から +15分"_s);
    QCOMPARE(log.count(QAccessible::DescriptionChanged), 1);
    strip.announce(u"東京 1月5日(火) 10:30、今から +30分"_s);
    // The count runs on over the whole test: one for the 10:15 sentence, none for its repeat, one
    // for 10:30.
    QCOMPARE(log.count(QAccessible::DescriptionChanged), 2);
}

void TestCompareStrip::placeOnEveryMap()
{
    const QRect picture = twipsRect({0, 0, form1::kPictureWidth, form1::kPictureHeight});
    // The map picture is 865 × 500 pixels; the strip lies on it, not under the blank rest.
    const QRect map(0, 0, 865, 500);
    QWidget parent;
    CompareStrip strip(&parent);
    for (int m = 1; m <= kMapCount; ++m) {
        strip.placeOnMap(m);
        const QRect at = strip.geometry();
        QVERIFY2(picture.contains(at) && map.contains(at), qPrintable(QString::number(m)));
        for (const form1::Box &box : form1::kPopupFrames)
            QVERIFY(!at.intersects(twipsRect(box.geometry)));
        // QRect::bottom() is the last row inside the rectangle, so the strict comparison still
        // lets the strip touch the names: with top 0 and height 20 it is 19, and names from 20
        // pass.
        QVERIFY(at.bottom() < twipsToPixels(form1::kNameTop));
    }
}

void TestCompareStrip::widestTextsFit()
{
    QWidget picture;
    CompareStrip strip(&picture);
    // The margin is the width in pixels set aside for what surrounds the text. The lambda returns
    // a bool because QVERIFY leaves its function with a plain return; the warning gives the
    // numbers that a failed QVERIFY would not show.
    const auto fits = [](QWidget *widget, const QString &text, int margin) {
        const int needs = QFontMetrics(widget->font()).horizontalAdvance(text) + margin;
        if (needs > widget->width())
            qWarning().noquote() << widget->objectName() << text << needs << ">" << widget->width();
        return needs <= widget->width();
    };
    QVERIFY(fits(strip.distanceLabel(), u"今から −99日23時間45分"_s, 0));
    QVERIFY(fits(strip.dateBox(), u"2027-12-31"_s, 6));
    QVERIFY(fits(strip.timeBox(), u"00:00"_s, 6));
    QVERIFY(fits(strip.cityLabel(), u"ﾘｵﾃﾞｼﾞｬﾈｲﾛ"_s, 0));
    for (const strip::Control &row : strip::kControls) {
        // button() gives null for the rows that are boxes, and those were measured above with
        // their widest texts.
        if (QPushButton *button = strip.button(row.name))
            QVERIFY(fits(button, button->text(), 8));
    }
}

void TestCompareStrip::markColoursReadInBothThemes_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("dark");
    // Four marks in two themes make eight rows.
    for (const HourMark mark :
         {HourMark::Work, HourMark::DayEdge, HourMark::Night, HourMark::DayOff}) {
        for (const bool dark : {false, true})
            QTest::addRow("%s, %s", qPrintable(hourMarkWord(mark)), dark ? "dark" : "light")
                << int(mark) << dark;
    }
}

void TestCompareStrip::markColoursReadInBothThemes()
{
    QFETCH(int, mark);
    QFETCH(bool, dark);
    const MarkColours colours = hourMarkColours(HourMark(mark), dark);
    QVERIFY(colours.background.isValid() && colours.text.isValid());
    const double ratio = contrastRatio(colours.text, colours.background);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    // Each mark stands apart from the others by more than its hue.
    for (const HourMark other :
         {HourMark::Work, HourMark::DayEdge, HourMark::Night, HourMark::DayOff}) {
        // Only the backgrounds within one theme are compared, and they need only be unequal; two
        // marks may share a text colour.
        if (int(other) != mark)
            QVERIFY(hourMarkColours(other, dark).background != colours.background);
    }
    // The ratio itself, on known pairs: black on white is 21, a colour on itself 1.
    QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white)), 21);
    QCOMPARE(contrastRatio(colours.background, colours.background), 1.0);
    QPalette palette;
    // Just these two roles are set and the rest stay at their defaults in both rows, so the answer
    // has to come from the window colour, its text or both.
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    QCOMPARE(isDarkPalette(palette), dark);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCompareStrip)
#include "tst_compare_strip.moc"
