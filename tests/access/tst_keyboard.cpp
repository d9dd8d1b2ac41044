// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "design.h"
#include "first_run_dialog.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "settings_keys.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace orvanta;
using orvanta::testing::kMorning;
using namespace Qt::StringLiterals;

namespace {

// Sends key events to the program's windows and checks where the focus lands, what is stored and
// what is shown. init() writes the first-run defaults but loads no window, so a test stores its
// own choices first and then calls openDialog() or loadWindow(). The helpers focused(), press()
// and tabStops() work on the application's focus widget, whichever window it is in, so the window
// under test has to be active before they are used. Stops are compared by object name, which ties
// the expected lists to the numbering of the options, boxes and buttons.
QString focused()
{
    const QWidget *widget = QApplication::focusWidget();
    return widget ? widget->objectName() : u"(none)"_s;
}

// The focus is looked up anew for the press, so a run of presses walks on from wherever the last
// one led.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Where Tab goes from the focus, `count` presses.
QStringList tabStops(int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QStringList stops;
    for (int i = 0; i < count; ++i) {
        // The focus is read after the press, so the starting widget is not in the list, and a full
        // lap ends with the name it began on.
        press(Qt::Key_Tab, modifiers);
        stops << focused();
    }
    return stops;
}

// True when the focus is on the named option and a screen reader would be told of a checked radio
// button. An option that is checked but not focused gives false.
bool heardChecked(const QString &option)
{
    auto *widget = QApplication::focusWidget();
    if (!widget || widget->objectName() != option)
        return false;
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface->role() == QAccessible::RadioButton && iface->state().checked;
}

// Answers every modal warning box with Esc as it comes up, remembering what it said.
class EscapeOnWarnings : public QObject
{
public:
    // In the order the boxes came up, so a test can check the order of the warnings too.
    QStringList texts;

    EscapeOnWarnings()
    {
        // A warning box runs its own event loop and holds up the key press that raised it. A timer
        // still fires inside that loop, so the answer comes from here and not from the test's next
        // line.
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The same box may still be up at a later poll; without this check its text would be
            // listed twice. m_last turns null when its box is deleted, so a new box at the same
            // address still counts as new.
            if (!box || box == m_last)
                return;
            m_last = box;
            texts << box->text();
            // The warning has OK as its one button, and a message box with one button takes Esc as
            // that button.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        m_poll.start();
    }

private:
    QTimer m_poll;
    QPointer<QMessageBox> m_last;
};

} // namespace

class TestKeyboard : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init()
    {
        startStore();
        writeFirstRunDefaults();
    }
    void cleanup() { stopWindow(); }

    void dialogTabOrder();
    void tabLandsOnTheCheckedOption();
    void arrowsChooseInsideAGroup();
    void customBoxesFollowTheirOption();
    void clockZoneByKeyboard();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void escapeClosesOnlyTheCityDialog();
    void escapeOnAWarningLeavesTheDialogOpen();
    void mainWindowStartsAtTheFirstTime();
    void focusFrameSurvivesTheTick_data();
    void focusFrameSurvivesTheTick();
    void clockZoneBoxesLookLocked_data();
    void clockZoneBoxesLookLocked();
    void mainWindowBoxesTakeNoInputMethod();

private:
    void store(const QString &key, const QString &value)
    {
        m_store->write(keys::time(), key, value);
    }
    QString stored(const QString &key) const { return m_store->read(keys::time(), key); }
    // After a restart, as a user opens it: the restore, then "設定".
    CityDialog *openDialog()
    {
        loadWindow();
        m_window->cityDialog().open();
        CityDialog *d = m_window->cityDialog().builtView();
        if (d && !QTest::qWaitForWindowActive(d))
            return nullptr;
        return d;
    }
};

void TestKeyboard::dialogTabOrder()
{
    CityDialog *d = openDialog();
    QVERIFY(d);
    // The first stop, and every frame's choice in turn, the locked clock zone skipped; then
    // round again.
    QCOMPARE(focused(), u"Option1"_s);
    // Slot options are numbered five to a frame, so Option6 to Option41 are the first options of
    // slots 2 to 9; slot 9 begins at 5 * 8 + 1 = 41. Option48 is the first map, and Option53,
    // Option56 and Option59 are the middle options of the three popups.
    const QStringList cycle = {u"Option6"_s,   u"Option11"_s, u"Option16"_s, u"Option21"_s,
                               u"Option26"_s,  u"Option31"_s, u"Option36"_s, u"Option41"_s,
                               u"Command11"_s, u"Option48"_s, u"Option53"_s, u"Option56"_s,
                               u"Option59"_s,  u"Command1"_s, u"Option1"_s};
    QCOMPARE(tabStops(cycle.size()), cycle);
    // The way back starts on Option1, where the lap ended. The reversed list has Option1 in front,
    // but a start is not a stop, so it is taken off there and put at the end, where the backward
    // lap closes.
    QStringList back = cycle;
    std::reverse(back.begin(), back.end());
    back.removeFirst();
    back << u"Option1"_s;
    QCOMPARE(tabStops(back.size(), Qt::ShiftModifier), back);
}

void TestKeyboard::tabLandsOnTheCheckedOption()
{
    store(keys::slotChoice(3), u"3"_s); // ナイロビ
    store(keys::slotChoice(4), u"7"_s); // no row: the frame keeps its boxes
    store(keys::slotChoice(6), u"5"_s); // custom
    // The choice of map is stored as four flags and not as one number, so the other three are
    // cleared before the fourth is set.
    for (int m = 1; m <= 3; ++m)
        store(keys::mapFlag(m), u"false"_s);
    store(keys::mapFlag(4), u"true"_s);
    store(keys::popupChoice(1), u"3"_s); // custom
    store(keys::popupChoice(2), u"1"_s); // hidden
    CityDialog *d = openDialog();
    QVERIFY(d);
    // The walk starts in slot 1, whose option is therefore not listed. A frame on its custom
    // option adds three stops, the two boxes and their button: Text11, Text12 and Command7 for
    // slot 6, and Text21, Text22 and Command13 for popup 1. Slot 4 has no checked option, so Tab
    // lands on its first, Option16, and its boxes follow as well.
    const QStringList expected = {
        u"Option6"_s,  u"Option13"_s,  u"Option16"_s,  u"Text7"_s,    u"Text8"_s,    u"Command5"_s,
        u"Option21"_s, u"Option30"_s,  u"Text11"_s,    u"Text12"_s,   u"Command7"_s, u"Option31"_s,
        u"Option36"_s, u"Option41"_s,  u"Command11"_s, u"Option51"_s, u"Option54"_s, u"Text21"_s,
        u"Text22"_s,   u"Command13"_s, u"Option55"_s,  u"Option59"_s, u"Command1"_s};
    QCOMPARE(tabStops(expected.size()), expected);

    // What a screen reader hears on landing: the choice, checked. Space there keeps it.
    for (const QString &option : {u"Option13"_s, u"Option54"_s, u"Option55"_s, u"Option51"_s}) {
        d->findChild<QWidget *>(option)->setFocus(Qt::TabFocusReason);
        QVERIFY2(heardChecked(option), qPrintable(option));
    }
    // The loop above ends on Option51, so this Space goes to the fourth map.
    press(Qt::Key_Space);
    QCOMPARE(stored(keys::mapFlag(4)), u"true"_s);
    d->option(form2::popupOption(2, kPopupHidden))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QCOMPARE(stored(keys::popupChoice(2)), u"1"_s);
    d->option(form2::popupOption(1, kPopupCustom))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QCOMPARE(stored(keys::popupChoice(1)), u"3"_s);
    // Frame 2 is visible although popup 2 is set to hidden, because the frame is numbered by its
    // place and not by the popup it shows.
    QVERIFY(m_window->popupFrame(2)->isVisible()); // popup 1 under map 4
}

void TestKeyboard::arrowsChooseInsideAGroup()
{
    store(keys::slotChoice(3), u"3"_s);
    CityDialog *d = openDialog();
    QVERIFY(d);
    // slotOption(3, 3) is 5 * 2 + 3, Option13. Down leads to Option14 and stores "4"; two presses
    // of Up then end on Option12 with "2" stored.
    d->option(form2::slotOption(3, 3))->setFocus(Qt::TabFocusReason);
    // An arrow moves to the next option and chooses it, as a click does.
    press(Qt::Key_Down);
    QVERIFY(heardChecked(u"Option14"_s));
    QCOMPARE(stored(keys::slotChoice(3)), u"4"_s);
    QCOMPARE(m_window->nameBox(3)->text(), u"ニューデリー"_s);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QVERIFY(heardChecked(u"Option12"_s));
    QCOMPARE(stored(keys::slotChoice(3)), u"2"_s);
    // Out of the group and back: Tab comes in on the new choice, from either side.
    QCOMPARE(tabStops(1), QStringList{u"Option16"_s});
    QCOMPARE(tabStops(1, Qt::ShiftModifier), QStringList{u"Option12"_s});
    // Two more steps back leave the group at its front, so that the next line comes in from that
    // side: it has to land on Option12, the choice, and not on Option11, the group's first option.
    QCOMPARE(tabStops(2, Qt::ShiftModifier), QStringList({u"Option6"_s, u"Option1"_s}));
    QCOMPARE(tabStops(2), QStringList({u"Option6"_s, u"Option12"_s}));

    // The map group lies in two rows: Right and Down move across and down.
    d->option(form2::mapOption(1))->setFocus(Qt::TabFocusReason);
    // The map options are 48 to 51, two to a row: Right goes from 48 to 49, and Down from 49 to
    // 51, the fourth map.
    press(Qt::Key_Right);
    QVERIFY(heardChecked(u"Option49"_s));
    press(Qt::Key_Down);
    QVERIFY(heardChecked(u"Option51"_s));
    QCOMPARE(stored(keys::mapFlag(4)), u"true"_s);

    // A mouse press that slides off an option focuses it without choosing it; the group's
    // stop stays on the choice, so Tab comes back to that from either side.
    QTest::mousePress(d->option(form2::slotOption(3, 1)), Qt::LeftButton);
    // The release is sent to the dialog's corner, so the option never gets the release that would
    // complete a click, while the press has already moved the focus to it.
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(focused(), u"Option11"_s);
    QVERIFY(!d->option(form2::slotOption(3, 1))->isChecked());
    // Option12 is still the choice from the arrow presses. Tab from the unchosen Option11
    // therefore goes there first and leaves the frame only on the second press.
    QCOMPARE(tabStops(2), QStringList({u"Option12"_s, u"Option16"_s}));
    QCOMPARE(tabStops(1, Qt::ShiftModifier), QStringList{u"Option12"_s});
}

void TestKeyboard::customBoxesFollowTheirOption()
{
    CityDialog *d = openDialog();
    QVERIFY(d);
    QCOMPARE(tabStops(1), QStringList{u"Option6"_s});
    // Down chooses as it moves, so the four presses pass through Option7, Option8 and Option9 and
    // stop on Option10, the fifth option of slot 2.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    QVERIFY(heardChecked(u"Option10"_s)); // その他
    QCOMPARE(stored(keys::slotChoice(2)), u"5"_s);
    // Next come the boxes it revealed and their "入力".
    press(Qt::Key_Tab);
    QCOMPARE(focused(), u"Text3"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"2"_s);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), u"Text4"_s);
    // What the input method would commit.
    d->text(form2::slotNameBox(2))->setText(u"イスタンブール"_s);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), u"Command3"_s);
    press(Qt::Key_Return);
    // Typing alone stores nothing; these values come from the press of "入力".
    QCOMPARE(stored(keys::slotOffset(2)), u"2"_s);
    QCOMPARE(stored(keys::slotName(2)), u"イスタンブール"_s);
    QCOMPARE(m_window->nameBox(2)->text(), u"イスタンブール"_s);
    QCOMPARE(tabStops(1), QStringList{u"Option11"_s});

    // Back on a preset city, the boxes hide and Tab passes them by.
    QCOMPARE(tabStops(4, Qt::ShiftModifier),
             QStringList({u"Command3"_s, u"Text4"_s, u"Text3"_s, u"Option10"_s}));
    // Up moves the choice from Option10 to the preset Option9, so the next stop is slot 3 and no
    // longer Text3.
    press(Qt::Key_Up);
    QCOMPARE(tabStops(1), QStringList{u"Option11"_s});
}

void TestKeyboard::clockZoneByKeyboard()
{
    CityDialog *d = openDialog();
    QVERIFY(d);
    d->option(form2::slotOption(9, 1))->setFocus(Qt::TabFocusReason);
    // The first stop after slot 9 is "変更", then the map group. Text19, Text20 and Command12, which
    // lie between the two, are no stops until the boxes are unlocked.
    QCOMPARE(tabStops(2), QStringList({u"Command11"_s, u"Option48"_s})); // locked: skipped
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Return); // "変更"
    QVERIFY(!d->text(form2::kClockZoneOffsetBox)->isReadOnly());
    // The unlocked boxes come next, then "OK".
    press(Qt::Key_Tab);
    QCOMPARE(focused(), u"Text19"_s);
    QLineEdit *offset = d->text(form2::kClockZoneOffsetBox);
    // With the old offset selected, the typed "8" replaces it instead of being added to it.
    offset->selectAll();
    QTest::keyClicks(offset, u"8"_s);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), u"Text20"_s);
    d->text(form2::kClockZoneNameBox)->setText(u"北京"_s);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), u"Command12"_s);
    press(Qt::Key_Enter); // the keypad's
    QCOMPARE(stored(keys::clockZoneOffset()), u"8"_s);
    QCOMPARE(stored(keys::clockZoneName()), u"北京"_s);
    QCOMPARE(tabStops(1), QStringList{u"Option48"_s});
}

void TestKeyboard::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    // Held as an int in the table and cast back to Qt::Key when it is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    // How often the button is to emit clicked() for the one key sent.
    QTest::addColumn<int>("clicks");

    QTest::newRow("設定") << u"Form1"_s << u"Command2"_s << int(Qt::Key_Return) << false << 1;
    QTest::newRow("終了 of Form1")
        << u"Form1"_s << u"Command1"_s << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("入力") << u"Form2"_s << u"Command2"_s << int(Qt::Key_Return) << false << 1;
    QTest::newRow("変更") << u"Form2"_s << u"Command11"_s << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("終了 of Form2")
        << u"Form2"_s << u"Command1"_s << int(Qt::Key_Return) << false << 1;
    QTest::newRow("OK of Form3") << u"Form3"_s << u"Command1"_s << int(Qt::Key_Return) << false
                                 << 1;
    // A held key presses once.
    QTest::newRow("repeat") << u"Form2"_s << u"Command2"_s << int(Qt::Key_Return) << true << 0;
    // Space is the toolkit's own way to press a button, and handling Enter must leave it working.
    QTest::newRow("Space still") << u"Form2"_s << u"Command2"_s << int(Qt::Key_Space) << false << 1;
}

void TestKeyboard::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    // Slot 1 on a stored custom city, so that its "入力" shows and warns of nothing.
    store(keys::slotChoice(1), u"5"_s);
    store(keys::slotOffset(1), u"5.5"_s);
    store(keys::slotName(1), u"ニューデリー"_s);

    // Guarded, because some of the buttons pressed here close their window, and the form may be
    // gone by the end of the test.
    QPointer<QWidget> form;
    if (window == u"Form3") {
        auto *firstRun = new FirstRunDialog(*m_store);
        firstRun->present();
        form = firstRun;
    } else if (window == u"Form2") {
        form = openDialog();
    } else {
        loadWindow();
        form = m_window.get();
    }
    QVERIFY(form && QTest::qWaitForWindowActive(form));
    auto *target = form->findChild<QPushButton *>(button);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QSignalSpy spy(target, &QAbstractButton::clicked);
    if (autoRepeat) {
        // A simulated key click is not marked as a repeat, so the event is built by hand, with the
        // last argument as the repeat flag. No first press goes before it, which is why this row
        // expects 0 clicks and not 1.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(target, &repeat);
    } else {
        // Sends both press and release: Enter clicks on the press, Space on the release, so the
        // rows can share this line.
        QTest::keyClick(target, Qt::Key(key));
    }
    QCOMPARE(spy.count(), clicks);
    // The first-run dialog was made here without an owner, so it is deleted here unless the press
    // has already removed it. The other windows are held by m_window.
    if (form && window == u"Form3")
        delete form.data();
}

void TestKeyboard::escapeClosesOnlyTheCityDialog()
{
    store(keys::slotChoice(1), u"5"_s);
    CityDialog *d = openDialog();
    QVERIFY(d);
    // From a box holding typed text that was not stored: the text is lost, as by the title
    // bar's close button, and nothing is written.
    d->text(form2::slotNameBox(1))->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d->text(form2::slotNameBox(1)), u"abc"_s);
    QPointer<CityDialog> watch(d);
    press(Qt::Key_Escape);
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull());
    QCOMPARE(stored(keys::slotName(1)), QString());
    QCOMPARE(m_window->cityDialog().loadedView()->text(form2::slotNameBox(1))->text(), QString());

    // Reopened, from an option.
    d = openDialog();
    QVERIFY(d);
    QCOMPARE(focused(), u"Option5"_s);
    press(Qt::Key_Escape);
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);

    // Elsewhere Esc does nothing.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->timeBox(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    store(keys::slotChoice(2), u"3"_s); // what "OK" would set back to "1"
    auto *firstRun = new FirstRunDialog(*m_store);
    firstRun->present();
    QVERIFY(QTest::qWaitForWindowActive(firstRun));
    press(Qt::Key_Escape);
    QVERIFY(firstRun->isVisible());
    QCOMPARE(stored(keys::slotChoice(2)), u"3"_s);
    delete firstRun;
}

void TestKeyboard::escapeOnAWarningLeavesTheDialogOpen()
{
    store(keys::slotChoice(1), u"5"_s);
    CityDialog *d = openDialog();
    QVERIFY(d);
    d->command(form2::slotEnterButton(1))->setFocus(Qt::TabFocusReason);
    EscapeOnWarnings escape;
    press(Qt::Key_Return); // "入力" with both boxes empty
    QCOMPARE(escape.texts,
             QStringList({u"半角数字を入力してください。"_s, u"都市名を入力してください。"_s}));
    QCOMPARE(m_window->cityDialog().builtView(), d);
    QVERIFY(d->isVisible());
}

void TestKeyboard::mainWindowStartsAtTheFirstTime()
{
    loadWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(focused(), u"Text1"_s);
    // And on by the designed order.
    QCOMPARE(tabStops(7), QStringList({u"Text2"_s, u"Text3"_s, u"Text4"_s, u"Text5"_s, u"Text6"_s,
                                       u"Command1"_s, u"Text7"_s}));
}

void TestKeyboard::focusFrameSurvivesTheTick_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("time box") << u"Text1"_s;
    QTest::newRow("popup line") << u"Text21"_s;
}

void TestKeyboard::focusFrameSurvivesTheTick()
{
    QFETCH(QString, box);
    loadWindow();
    m_window->tick();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *target = m_window->findChild<QLineEdit *>(box);
    QVERIFY(target && target->isVisible());
    // Reached by Tab, as a keyboard user does: the style shows focus once the keyboard moved it.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // The limit of 40 presses makes a box that Tab never reaches fail the comparison below instead
    // of looping for ever.
    for (int i = 0; i < 40 && focused() != box; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), box);

    // What the screen shows of the box: the window's last painting, partial repaints included.
    const auto shown = [this, target] {
        // Lets pending repaints through first, or the picture could still show the box as it was
        // before the tick.
        QCoreApplication::processEvents();
        // The grab is cut out of the window, so the box's corner is needed in the window's
        // coordinates, also for a line that lies inside a popup.
        const QPoint at = target->mapTo(m_window.get(), QPoint());
        return m_window->screen()
            ->grabWindow(m_window->winId(), at.x(), at.y(), target->width(), target->height())
            .toImage();
    };
    // Ticks that rewrite the box, once the seconds and once the minutes.
    m_clock.set(kMorning.addSecs(1));
    m_window->tick();
    m_clock.set(kMorning.addSecs(61));
    m_window->tick();
    // Kept to show that the text is the same in both pictures, since a changed time would make
    // them differ whatever the focus frame did.
    const QString text = target->text();
    const QImage focusedShot = shown();
    press(Qt::Key_Tab);
    QVERIFY(!target->hasFocus());
    QCOMPARE(target->text(), text);
    QVERIFY2(!focusedShot.isNull(), "the box lies outside the screen");
    // Had a tick's repaint wiped out the focus frame, the first picture would already show an
    // unfocused box and the two would be equal.
    QVERIFY2(shown() != focusedShot, "the focused box looks as an unfocused one");
}

void TestKeyboard::clockZoneBoxesLookLocked_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestKeyboard::clockZoneBoxesLookLocked()
{
    QFETCH(bool, dark);
    const QPalette original = QApplication::palette();
    // Set before the dialog is opened, so that its boxes take their colours from the dark palette.
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(53, 53, 53));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(53, 53, 53));
        palette.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(palette);
    }
    // The palette belongs to the whole application, and a failing check returns early. The guard
    // restores it on that way out too, so later tests do not run in the dark one.
    const auto cleanup = qScopeGuard([&original] { QApplication::setPalette(original); });
    CityDialog *d = openDialog();
    QVERIFY(d);
    const QPalette around = d->frame(form2::kClockZoneFrame)->palette();
    // The two colours tell a locked box from an unlocked one below; if they were equal, those
    // checks would prove nothing.
    QVERIFY(around.window().color() != around.base().color());
    for (int n : {form2::kClockZoneOffsetBox, form2::kClockZoneNameBox}) {
        QLineEdit *box = d->text(n);
        // A locked box takes the frame's background as its own but keeps the normal text colour,
        // so it blends in and is not greyed out.
        QCOMPARE(box->palette().base().color(), around.window().color());
        QCOMPARE(box->palette().text().color(), around.text().color());
        QVERIFY(QAccessible::queryAccessibleInterface(box)->state().readOnly);
    }
    QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton); // "変更"
    for (int n : {form2::kClockZoneOffsetBox, form2::kClockZoneNameBox}) {
        QLineEdit *box = d->text(n);
        QCOMPARE(box->palette().base().color(), around.base().color());
        QVERIFY(!QAccessible::queryAccessibleInterface(box)->state().readOnly);
    }
    // "設定" locks them again; the other boxes never changed.
    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->palette().base().color(),
             around.window().color());
    QCOMPARE(d->text(form2::popupOffsetBox(1))->palette().base().color(), around.base().color());
}

void TestKeyboard::mainWindowBoxesTakeNoInputMethod()
{
    // The window's boxes take no typing: an input method that reached one would compose the
    // user's keys over its time or name until the focus moved.
    loadWindow();
    m_window->tick();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QList<QLineEdit *> boxes = m_window->findChildren<QLineEdit *>();
    QCOMPARE(boxes.size(), 27); // the time boxes, the name boxes and the popup lines
    for (QLineEdit *box : boxes) {
        box->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QGuiApplication::focusObject(), box);
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(box, &query);
        const QString name = box->objectName();
        QVERIFY2(!query.value(Qt::ImEnabled).toBool(), qPrintable(name));
        // As the platform's input context asks: the focused object, by name.
        QVERIFY2(!QInputMethod::queryFocusObject(Qt::ImEnabled, {}).toBool(), qPrintable(name));
        QVERIFY2(!box->testAttribute(Qt::WA_InputMethodEnabled), qPrintable(name));
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
