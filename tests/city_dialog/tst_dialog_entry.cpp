// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's three buttons that store a typed city: a slot's "入力", the clock zone's
// "OK" and a popup's "入力". Each stores both boxes as typed, then warns about an empty one.

#include "city_dialog_layout.h"
#include "dialog_fixture.h"
#include "popup_rule.h"

#include <QSignalSpy>

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

namespace {

// Data rows carry these as int, the type their column is declared with, and the test's two
// switches turn them back into a place.
enum Entry { SlotCity, ClockZone, PopupCity };

// What storing a typed pair left.
struct Outcome
{
    QString offset, name; // as stored
    // Stays empty for the clock zone, for which storeTyped() reads no display.
    QString shown;        // the slot's name box or the popup's top line
    // The warnings' texts in the order they came, so two outcomes with the same texts in another
    // order differ.
    QStringList warnings;
    // Compares all four members, which lets one QCOMPARE set Enter against the button.
    bool operator==(const Outcome &) const = default;
};

// QCOMPARE finds this overload through the argument's namespace and prints both outcomes with it
// when they differ. The multi-argument arg() fills the places in one pass, so a "%1" inside a
// stored text would not be replaced in turn.
char *toString(const Outcome &o)
{
    return QTest::toString(u"offset '%1', name '%2', shown '%3', warnings [%4]"_s.arg(
        o.offset, o.name, o.shown, o.warnings.join(u", "_s)));
}

} // namespace

// Two table-driven tests and one single scenario. The first checks what a click on each kind of
// button stores, warns about and makes the tick show; the second runs storeTyped() twice per row
// to hold Enter against that click; the third covers Enter while a name box's list is open.
class TestDialogEntry : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    // Runs once before the tests; if it fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    // Runs before every data row, not just once per test function, so no row depends on what an
    // earlier one stored.
    void init() { startDialogTest(); }
    // Runs also when a row failed, as a failing QCOMPARE only returns from the test function.
    void cleanup() { stopWindow(); }

    void typedCityStoredThenChecked_data();
    void typedCityStoredThenChecked();
    void enterInABoxAsItsButton_data();
    void enterInABoxAsItsButton();
    void enterChoosesFromTheListFirst();

private:
    // Into the custom row of the place (frame n of the dialog), the pair typed, then stored by
    // Enter in one of its boxes or by a click on its button.
    Outcome storeTyped(int frame, bool enterInName, bool byEnter, const QString &offset,
                       const QString &name);
};

// The times in the table follow from one instant, 23:30 on the 1st at offset 0, which the computer
// clock, on zone 9, shows as 08:30 on the 2nd. An offset that is empty or not a number counts as 0
// for a slot or popup.
void TestDialogEntry::typedCityStoredThenChecked_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warnings");
    // At the fixed instant afterwards: slot 8's time, slot 5's (東京) under the new clock
    // zone, popup 2's bottom line.
    QTest::addColumn<QString>("time");

    const QString needDigits = u"半角数字を入力してください。"_s;
    const QString needName = u"都市名を入力してください。"_s;
    // The offset's warning comes first; the test compares the lists in order.
    const QStringList both{needDigits, needName};

    // 23:30 plus 5 h 45 min is 05:15 on the next day, so a fractional offset and the change of
    // date are both covered.
    QTest::newRow("slot: both given")
        << int(SlotCity) << u"5.75"_s << u"カトマンズ"_s << QStringList() << u"02日 05:15"_s;
    QTest::newRow("slot: both empty")
        << int(SlotCity) << QString() << QString() << both << u"01日 23:30"_s;
    QTest::newRow("slot: offset empty")
        << int(SlotCity) << QString() << u"どこか"_s << QStringList{needDigits} << u"01日 23:30"_s;
    QTest::newRow("slot: name empty")
        << int(SlotCity) << u"9"_s << QString() << QStringList{needName} << u"02日 08:30"_s;
    QTest::newRow("slot: not a number, no warning")
        << int(SlotCity) << u"ten"_s << u"どこか"_s << QStringList() << u"01日 23:30"_s;
    QTest::newRow("slot: only spaces are not empty")
        << int(SlotCity) << u"  "_s << u" "_s << QStringList() << u"01日 23:30"_s;
    // A number, but the slot's time is expected to be blank, unlike "ten", which shows the time at
    // offset 0.
    QTest::newRow("slot: outside the catalogue")
        << int(SlotCity) << u"14"_s << u"どこか"_s << QStringList() << QString();

    // The computer's 08:30 is now taken as zone 8, so offset 0 is at 00:30 and 東京 at 00:30 + 9 h =
    // 09:30.
    QTest::newRow("clock zone: 8")
        << int(ClockZone) << u"8"_s << u"北京"_s << QStringList() << u"02日 09:30"_s;
    // No clock zone: every zone but 0 shows the computer clock unshifted.
    QTest::newRow("clock zone: both empty")
        << int(ClockZone) << QString() << QString() << both << u"02日 08:30"_s;
    QTest::newRow("clock zone: offset empty")
        << int(ClockZone) << QString() << u"東京"_s << QStringList{needDigits} << u"02日 08:30"_s;
    QTest::newRow("clock zone: name empty")
        << int(ClockZone) << u"8"_s << QString() << QStringList{needName} << u"02日 09:30"_s;
    QTest::newRow("clock zone: not a number")
        << int(ClockZone) << u"JST"_s << u"東京"_s << QStringList() << u"02日 08:30"_s;
    // Stored with its spaces, read as 8 where a time is computed.
    QTest::newRow("clock zone: padded")
        << int(ClockZone) << u" 8 "_s << u" 北京 "_s << QStringList() << u"02日 09:30"_s;

    // 23:30 less 3 h 30 min is 20:00, shown on the 12-hour clock.
    QTest::newRow("popup: both given")
        << int(PopupCity) << u"-3.5"_s << u"ｾﾝﾄｼﾞｮﾝｽﾞ"_s << QStringList() << u"PM 08:00:00"_s;
    QTest::newRow("popup: both empty")
        << int(PopupCity) << QString() << QString() << both << u"PM 11:30:00"_s;
    QTest::newRow("popup: offset empty") << int(PopupCity) << QString() << u"どこか"_s
                                         << QStringList{needDigits} << u"PM 11:30:00"_s;
    // One hour on from 23:30 crosses midnight, which the 12-hour clock shows as AM 12:30.
    QTest::newRow("popup: name empty")
        << int(PopupCity) << u"1"_s << QString() << QStringList{needName} << u"AM 12:30:00"_s;
    QTest::newRow("popup: not a number, no warning")
        << int(PopupCity) << u"east"_s << u"どこか"_s << QStringList() << u"PM 11:30:00"_s;
    QTest::newRow("popup: padded")
        << int(PopupCity) << u" 8 "_s << u" 北京 "_s << QStringList() << u"AM 07:30:00"_s;
}

// Chooses the custom row or unlocks the clock zone, types the pair, clicks the button, then checks
// in turn the warnings, the stored texts, the place's own display and, after a tick, the time.
void TestDialogEntry::typedCityStoredThenChecked()
{
    QFETCH(int, entry);
    QFETCH(QString, offset);
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);
    QFETCH(QString, time);
    writeFirstRunDefaults();
    CityDialog *d = opened();

    // Slot 8, the clock zone and popup 2: the dialog's boxes and button, the keys they store
    // to, and where the time shows.
    int offsetBox = 0, nameField = 0, button = 0;
    QString offsetKey, nameKey;
    QLineEdit *shown = nullptr;
    switch (entry) {
    case SlotCity:
        // frame "8": その他
        QTest::mouseClick(d->option(form2::slotOption(8, kCustomRow)), Qt::LeftButton);
        offsetBox = form2::slotOffsetBox(8), nameField = form2::slotNameBox(8);
        button = form2::slotEnterButton(8);
        offsetKey = keys::slotOffset(8), nameKey = keys::slotName(8);
        shown = m_window->timeBox(8);
        break;
    case ClockZone:
        QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton); // "変更"
        offsetBox = form2::kClockZoneOffsetBox, nameField = form2::kClockZoneNameBox;
        button = form2::kClockZoneOkButton;
        offsetKey = keys::clockZoneOffset(), nameKey = keys::clockZoneName();
        // The clock zone is judged by its effect on another slot: 東京 keeps its own offset, so its
        // time moves only with the zone.
        shown = m_window->timeBox(5);
        break;
    case PopupCity:
        // POPUP2: その他
        QTest::mouseClick(d->option(form2::popupOption(2, kPopupCustom)), Qt::LeftButton);
        offsetBox = form2::popupOffsetBox(2), nameField = form2::popupNameBox(2);
        button = form2::popupEnterButton(2);
        offsetKey = keys::popupOffset(2), nameKey = keys::popupName(2);
        shown = m_window->popupLine(2, 3);
        break;
    }
    // The boxes may already hold a pair, as the clock zone's do with 9 and 東京; without clearing, a
    // typed "8" would join the "9".
    d->text(offsetBox)->clear();
    d->text(nameField)->clear();
    QTest::keyClicks(d->text(offsetBox), offset); // with the input method off
    // The name arrives as an input method's commit, as Japanese typing delivers it.
    QInputMethodEvent commit;
    commit.setCommitString(name);
    QApplication::sendEvent(d->text(nameField), &commit);
    // Shows that the box took the commit, so that a later mismatch in the store is not one of
    // typing.
    QCOMPARE(d->text(nameField)->text(), name.isNull() ? u""_s : name);

    // Set up before the click, since the warnings come while the click is being handled.
    WarningCatcher catcher;
    QTest::mouseClick(d->command(button), Qt::LeftButton);
    QCOMPARE(catcher.texts(), warnings);
    for (const Warning &w : catcher.seen) {
        QCOMPARE(w.title, u"ORVA"_s);
        QCOMPARE(w.icon, QMessageBox::Warning);
        QCOMPARE(w.buttons, 1);
    }
    // Stored first, exactly as typed, the empty text included.
    QCOMPARE(stored(offsetKey), offset.isNull() ? u""_s : offset);
    QCOMPARE(stored(nameKey), name.isNull() ? u""_s : name);
    // Null and empty strings compare equal, so the checks above cannot tell an empty name that was
    // stored from a key that was never written; this one can.
    QVERIFY(QSettings(m_store->filePath(), QSettings::IniFormat).contains(u"time/"_s + nameKey));

    switch (entry) {
    case SlotCity:
        QCOMPARE(nameBox(8), name.isNull() ? u""_s : name);
        QCOMPARE(stored(keys::slotChoice(8)), u"5"_s);
        break;
    case ClockZone: // "OK" leaves the boxes writable and itself shown
        QVERIFY(!d->text(form2::kClockZoneOffsetBox)->isReadOnly());
        QVERIFY(d->command(form2::kClockZoneOkButton)->isVisible());
        break;
    case PopupCity:
        QCOMPARE(m_window->popupLine(2, 1)->text(), name.isNull() ? u""_s : name);
        QCOMPARE(stored(keys::popupChoice(2)), u"3"_s);
        break;
    }
    // The time is read only after a tick has computed it from the newly stored offset.
    m_window->tick();
    QCOMPARE(shown->text(), time);
}

// Each place appears twice, with Enter in its offset box and in its name box. The frame number
// alone tells storeTyped() which place is meant.
void TestDialogEntry::enterInABoxAsItsButton_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("enterInName");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("name");

    for (int k = 1; k <= kSlotCount; ++k) {
        for (const bool inName : {false, true}) {
            QTest::addRow("slot %d, %s box", k, inName ? "name" : "offset")
                << form2::slotFrame(k) << inName << u"5.5"_s << u"ムンバイ"_s;
        }
    }
    for (int p = 1; p <= kPopupCount; ++p) {
        for (const bool inName : {false, true}) {
            QTest::addRow("popup %d, %s box", p, inName ? "name" : "offset")
                << form2::popupFrame(p) << inName << u"5.5"_s << u"ムンバイ"_s;
        }
    }
    for (const bool inName : {false, true}) {
        QTest::addRow("clock zone, %s box", inName ? "name" : "offset")
            << form2::kClockZoneFrame << inName << u"8"_s << u"北京"_s;
    }
    // The warnings come as from the button.
    QTest::newRow("slot 3, empty name") << form2::slotFrame(3) << false << u"3"_s << QString();
    QTest::newRow("popup 2, both empty") << form2::popupFrame(2) << true << QString() << QString();
    QTest::newRow("clock zone, empty offset")
        << form2::kClockZoneFrame << true << QString() << u"東京"_s;
}

// Called twice on the same open dialog, so it must set up everything it later reads and not rely
// on the state the other call left.
Outcome TestDialogEntry::storeTyped(int frame, bool enterInName, bool byEnter,
                                    const QString &offset, const QString &name)
{
    // Uses the dialog the caller has already opened.
    CityDialog *d = m_window->cityDialog().builtView();
    int offsetBox = 0, button = 0;
    QString offsetKey, nameKey;
    QLineEdit *shown = nullptr;
    if (frame == form2::kClockZoneFrame) {
        d->command(form2::kClockZoneChangeButton)->click(); // "変更"
        offsetBox = form2::kClockZoneOffsetBox, button = form2::kClockZoneOkButton;
        offsetKey = keys::clockZoneOffset(), nameKey = keys::clockZoneName();
    } else if (frame >= form2::popupFrame(1)) {
        // Turns the frame back into a popup number: if popup 1 is frame 12, frame 13 gives 13 - 12
        // + 1 = 2.
        const int p = frame - form2::popupFrame(1) + 1;
        d->selectOption(form2::popupOption(p, kPopupCustom));
        offsetBox = form2::popupOffsetBox(p), button = form2::popupEnterButton(p);
        offsetKey = keys::popupOffset(p), nameKey = keys::popupName(p);
        shown = m_window->popupLine(popupBox(1, p), 1); // under map 1
    } else {
        d->selectOption(form2::slotOption(frame, kCustomRow));
        offsetBox = form2::slotOffsetBox(frame), button = form2::slotEnterButton(frame);
        offsetKey = keys::slotOffset(frame), nameKey = keys::slotName(frame);
        shown = m_window->nameBox(frame);
    }
    d->text(offsetBox)->setText(offset);
    // Relies on each name box being numbered right after its offset box, as Text20 follows Text19.
    d->text(offsetBox + 1)->setText(name);
    // What neither way of storing leaves as it was.
    store(offsetKey, u"before"_s);
    store(nameKey, u"before"_s);
    // The marks go in after the option is selected, as selecting can write too. Without them the
    // second call would find the first call's values and pass even if its own press stored
    // nothing.
    if (shown)
        shown->setText(u"before"_s);

    WarningCatcher catcher;
    QLineEdit *box = d->text(enterInName ? offsetBox + 1 : offsetBox);
    // Focused for the click as well, so both ways start from the same state.
    box->setFocus(Qt::MouseFocusReason);
    if (byEnter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        QTest::mouseClick(d->command(button), Qt::LeftButton);
    return {stored(offsetKey), stored(nameKey), shown ? shown->text() : QString(), catcher.texts()};
}

void TestDialogEntry::enterInABoxAsItsButton()
{
    QFETCH(int, frame);
    QFETCH(bool, enterInName);
    QFETCH(QString, offset);
    QFETCH(QString, name);
    writeFirstRunDefaults();
    QVERIFY(opened());

    const Outcome byEnter = storeTyped(frame, enterInName, true, offset, name);
    // Checked against the typed pair first: comparing only the two outcomes would also pass if
    // neither way had stored anything.
    QCOMPARE(byEnter.offset, offset.isNull() ? u""_s : offset);
    QCOMPARE(byEnter.name, name.isNull() ? u""_s : name);
    const Outcome byClick = storeTyped(frame, enterInName, false, offset, name);
    QCOMPARE(byEnter, byClick);
}

// Enter has two meanings in a name box: with a line of the list selected it takes that city, and
// only afterwards does it press the button.
void TestDialogEntry::enterChoosesFromTheListFirst()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    d->selectOption(form2::slotOption(3, kCustomRow));
    QLineEdit *box = d->text(form2::slotNameBox(3));
    // Keys sent to the window reach the focused box once the list has closed.
    box->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(u"でんばー"_s);
    QApplication::sendEvent(box, &commit);
    // Counts the button's clicks, so a press can be told from a value merely appearing in the box.
    QSignalSpy pressed(d->command(form2::slotEnterButton(3)), &QAbstractButton::clicked);

    // Down into the list, Enter on its line: the city is chosen, nothing stored yet.
    QTest::keyClick(d->windowHandle(), Qt::Key_Down);
    // Sent to the window, not the box, so that Qt passes the key to the open list first, as it
    // does for a real keyboard.
    QTest::keyClick(d->windowHandle(), Qt::Key_Return);
    QCOMPARE(box->text(), u"デンバー"_s);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(stored(keys::slotName(3)), QString());
    // The main window keeps its former city until the button's work is done.
    QCOMPARE(nameBox(3), u"モスクワ"_s);

    // Enter again is "入力"; held, it presses once.
    QTest::keyClick(d->windowHandle(), Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
    // The test typed no offset; the -7 came with the city chosen from the list.
    QCOMPARE(stored(keys::slotOffset(3)), u"-7"_s);
    QCOMPARE(stored(keys::slotName(3)), u"デンバー"_s);
    QCOMPARE(nameBox(3), u"デンバー"_s);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as auto-repeat, which is what a held key sends.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(box, &repeat);
    }
    QCOMPARE(pressed.count(), 1);
}

QTEST_MAIN(TestDialogEntry)
#include "tst_dialog_entry.moc"
