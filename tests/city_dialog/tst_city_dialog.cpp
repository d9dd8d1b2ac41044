// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "clock.h"
#include "japanese_fonts.h"
#include "map_picture.h"
#include "main_window.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "frame_lines.h"
#include "window_fixture.h"
#include "warning_box.h"

#include <QAccessible>
#include <QFrame>
#include <QApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace orvanta;
using orvanta::testing::kMorning;
using namespace Qt::StringLiterals;

namespace {

// Drives the city dialog through a live main window and its settings store, then checks what both
// windows show and what is stored. A test usually writes the first-run settings, alters single
// entries, opens the dialog, clicks or types, and reads the results back; displayed times change
// when it calls tick(). Controls go by number: slot k owns options 5k-4 to 5k, boxes 2k-1 and 2k
// and button k+1, while popup p owns options 49+3p to 51+3p, boxes 19+2p and 20+2p and button
// 12+p. Expected times rest on one instant, 23:30 on the 1st in zone 0.
struct Warning
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    int buttons;
};

// Dismisses every modal warning box as it comes up, remembering what it said.
class WarningCatcher : public QObject
{
public:
    // Kept in order of appearance, so a test can check that the warning about digits comes before
    // the one about the name.
    QList<Warning> seen;

    // A modal box runs its own event loop inside the click that raised it, so the test cannot
    // dismiss it itself. The timer keeps firing in that nested loop and does it instead, which is
    // why a catcher has to be constructed before the click.
    WarningCatcher()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            // The cast gives null both when nothing is modal and when the active modal widget is
            // no message box; either way the poll does nothing.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box may still be the active modal widget at a later poll; without the second test
            // it would be recorded and clicked twice.
            if (!box || box == m_last)
                return;
            m_last = box;
            // Recorded before the click below, because clicking OK ends the box and its texts
            // should be read while it is still up.
            seen.append({box->windowTitle(), box->text(), box->icon(),
                         int(box->buttons().size())});
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start();
    }

    // The texts alone, in order, for comparison with a test's expected list; an empty list means
    // that no warning appeared.
    QStringList texts() const
    {
        QStringList out;
        for (const Warning &w : seen)
            out << w.text;
        return out;
    }

private:
    QTimer m_poll;
    // A QPointer turns null when the box is destroyed, so a later box that happens to get the same
    // address still counts as a new one.
    QPointer<QMessageBox> m_last;
};

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, where there is one. The fixture base supplies m_window, m_store and m_home, which the
// tests and the helpers below share.
class TestCityDialog : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void presetCaptions();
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
    void optionsAreNamedRadioButtons_data();
    void optionsAreNamedRadioButtons();
    void boxesSayWhatTheyHold_data();
    void boxesSayWhatTheyHold();
    void shortOptionsDrawWholeAndClickAsDesigned();
    void frameLineRunsThroughTheCaption_data();
    void frameLineRunsThroughTheCaption();
    void longNameShowsItsBeginning();
    void presetRow();
    void customRow();
    void selectingFromCodeRunsAgain();
    void clearingOnlyClears();
    void slotsAreIndependent();
    void enterCustomCity_data();
    void enterCustomCity();
    void clockZoneStates();
    void clockZoneConfirm_data();
    void clockZoneConfirm();
    void inputMethod();
    void storeFaultWarnsOnce();
    void closingMainWindowClosesDialog_data();
    void closingMainWindowClosesDialog();

    void mapChoice_data();
    void mapChoice();
    void mapChoiceWithNoPopupOptionSelected();
    void popupChoiceUnderMap2();
    void popupPresetWithoutMap();
    void popupHiddenThenCustom();
    void enterPopupCity_data();
    void enterPopupCity();
    void enterPopupCityWritesItsMapsBox_data();
    void enterPopupCityWritesItsMapsBox();
    void popupPresetEmptiesItsCustomCity();

private:
    // An absent entry compares equal to an empty one here, so a test that must tell them apart has
    // to look into the settings file itself.
    QString stored(const QString &key) const { return m_store->read(keys::time(), key); }
    // Writes straight to the store, past the dialog. Storing an empty text is how the tests make
    // an entry read as absent.
    void store(const QString &key, const QString &value)
    {
        m_store->write(keys::time(), key, value);
    }
    // Opens through the host, as the program does, and then asks for the existing dialog. The
    // result comes from existing() and not access(), because access() returns null when the load
    // step ends early although the dialog is there.
    CityDialog *opened()
    {
        CityDialog::open(m_window->cityDialog());
        return m_window->cityDialog().existing();
    }
    // The name that the main window shows for a slot from 1 to 9, not the dialog's own box.
    QString nameBox(int slot) const { return m_window->nameBox(slot)->text(); }

};

// Runs once before the tests. Several of them compare text widths with widget widths, so the
// captions need fonts that really contain Japanese glyphs; an empty result fails here and the
// tests are not run.
void TestCityDialog::initTestCase()
{
    QVERIFY(!installJapaneseFonts().isEmpty());
}

// Qt Test calls this before every test and every data row, so rows do not see one another's
// settings or dialog.
void TestCityDialog::init()
{
    startWindow();
    m_window->timer().stop(); // the tests tick by hand
}

void TestCityDialog::cleanup()
{
    stopWindow();
}

void TestCityDialog::window()
{
    // Most tests start from these defaults, in which the slots stand on row 1, map 1 is selected
    // and the clock's city is 東京 in zone 9.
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

// A sample of the controls, with positions relative to the parent. The slot frames stand 136
// pixels apart: frame 5 lies at 8 + 4 * 136 = 552. Option rows are 24 pixels apart from y 16 on,
// so row 3 is at 16 + 2 * 24 = 64.
void TestCityDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry"); // pixels: the design's twips / 15
    QTest::addColumn<QString>("caption");

    QTest::newRow("Frame1") << u"Frame1"_s << u"Form2"_s << QRect(8, 16, 129, 161) << u"1"_s;
    QTest::newRow("Frame5") << u"Frame5"_s << u"Form2"_s << QRect(552, 16, 129, 161) << u"5"_s;
    QTest::newRow("Frame9") << u"Frame9"_s << u"Form2"_s << QRect(416, 192, 129, 161) << u"9"_s;
    QTest::newRow("Frame10") << u"Frame10"_s << u"Form2"_s << QRect(552, 280, 129, 73) << QString();
    QTest::newRow("Frame11") << u"Frame11"_s << u"Form2"_s << QRect(552, 192, 129, 81)
                             << QString();
    QTest::newRow("Frame14") << u"Frame14"_s << u"Form2"_s << QRect(688, 240, 129, 113)
                             << u"POPUP3"_s;
    QTest::newRow("Option1") << u"Option1"_s << u"Frame1"_s << QRect(8, 16, 17, 17) << QString();
    // The short options are drawn in a full row (their click area stays the design's).
    QTest::newRow("Option3 short") << u"Option3"_s << u"Frame1"_s << QRect(8, 64, 17, 17)
                                   << QString();
    QTest::newRow("Option43 short") << u"Option43"_s << u"Frame9"_s << QRect(8, 64, 17, 17)
                                    << QString();
    QTest::newRow("Option45") << u"Option45"_s << u"Frame9"_s << QRect(8, 112, 17, 17)
                              << QString();
    QTest::newRow("Option49") << u"Option49"_s << u"Frame10"_s << QRect(64, 15, 17, 17)
                              << QString();
    QTest::newRow("Option60") << u"Option60"_s << u"Frame14"_s << QRect(8, 64, 17, 17)
                              << QString();
    // Unlike the options around it in number, this one is a child of the form itself;
    // presetCaptions checks that it stays hidden.
    QTest::newRow("Option46 hidden") << u"Option46"_s << u"Form2"_s << QRect(640, 8, 17, 17)
                                     << QString();
    QTest::newRow("Command1") << u"Command1"_s << u"Form2"_s << QRect(744, 368, 73, 25)
                              << u"終了"_s;
    QTest::newRow("Command2") << u"Command2"_s << u"Frame1"_s << QRect(88, 112, 33, 17)
                              << u"入力"_s;
    QTest::newRow("Command10") << u"Command10"_s << u"Frame9"_s << QRect(88, 112, 33, 17)
                               << u"入力"_s;
    QTest::newRow("Command11") << u"Command11"_s << u"Frame11"_s << QRect(8, 56, 49, 17)
                               << u"変更"_s;
    QTest::newRow("Command12") << u"Command12"_s << u"Frame11"_s << QRect(72, 56, 49, 17)
                               << u"OK"_s;
    QTest::newRow("Command15") << u"Command15"_s << u"Frame14"_s << QRect(88, 64, 33, 17)
                               << u"入力"_s;
    QTest::newRow("Text1") << u"Text1"_s << u"Frame1"_s << QRect(8, 136, 33, 18) << QString();
    QTest::newRow("Text18") << u"Text18"_s << u"Frame9"_s << QRect(40, 136, 81, 18) << QString();
    QTest::newRow("Text19") << u"Text19"_s << u"Frame11"_s << QRect(8, 32, 33, 18) << QString();
    QTest::newRow("Text20") << u"Text20"_s << u"Frame11"_s << QRect(40, 32, 81, 18) << QString();
    QTest::newRow("Text26") << u"Text26"_s << u"Frame14"_s << QRect(40, 88, 81, 18) << QString();
}

// One test serves frames, buttons and boxes: each cast below gives null for other kinds of widget,
// so just the checks that fit the row's control are made.
void TestCityDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    // No defaults are written here, so the load step may end early and access() return null. The
    // dialog exists all the same, and the line after next fetches it in either case.
    CityDialog *d = m_window->cityDialog().access();
    QVERIFY(d || m_window->cityDialog().existing());
    d = m_window->cityDialog().existing();
    auto *widget = d->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(frame->title(), caption);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), caption);
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(box->alignment(), Qt::AlignCenter);
}

void TestCityDialog::presetCaptions()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    // Slot 4 has the labels 16 to 20, since 5 * 4 - 4 = 16; the loop reaches them as 15 + r.
    const QStringList slot4 = {u"ジャカルタ"_s, u"バンコク"_s, u"マニラ"_s, u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s,
                               u"その他"_s};
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(d->label(15 + r)->text(), slot4[r - 1]);
    // Label 37 belongs to slot 8, row 2: (37 - 1) / 5 + 1 = 8 and (37 - 1) % 5 + 1 = 2.
    QCOMPARE(d->label(37)->text(), u"ﾒｷｼｺｼﾃｨ"_s);
    QCOMPARE(d->label(44)->text(), u"ダラス"_s);
    QCOMPARE(d->label(46)->text(), u"内蔵時計の設定時刻"_s);
    // From 47 on the label numbers run one behind the option numbers: label 48 names option 49,
    // and label 55 names option 56.
    QCOMPARE(d->label(48)->text(), u"地図２"_s);
    QCOMPARE(d->label(51)->text(), u"表示しない"_s);
    QCOMPARE(d->label(55)->text(), u"東京"_s);
    QCOMPARE(d->label(58)->text(), u"ニューヨーク"_s);
    QCOMPARE(d->label(59)->text(), u"その他"_s);
    // There are 60 options but 59 labels, so a number past the last label has to give null and not
    // a neighbouring label.
    QCOMPARE(d->label(60), nullptr);
    for (int n = 1; n <= 59; ++n) {
        QLabel *label = d->label(n);
        QVERIFY2(label, qPrintable(u"Label%1"_s.arg(n)));
        // Sized to its caption, which therefore shows whole, and inside its frame.
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    }
    // Only the option buttons are clickable rows; they carry no text of their own.
    for (int n = 1; n <= 60; ++n)
        QCOMPARE(d->option(n)->text(), QString());
    QVERIFY(d->option(46)->isHidden());
    QVERIFY(d->option(47)->isHidden());
}

// Follows the dialog from creation to deletion twice, once ended by its button and once by the
// title bar. The host has to forget the dialog at once on closing, although Qt deletes the object
// later.
void TestCityDialog::life()
{
    writeFirstRunDefaults();
    CityDialogHost &host = m_window->cityDialog();
    QCOMPARE(host.existing(), nullptr);
    CityDialog *first = host.access();
    QVERIFY(first);
    QVERIFY(!first->isVisible()); // created hidden
    QCOMPARE(first->text(20)->text(), u"東京"_s); // its load step has run
    // A second access hands out the same dialog instead of creating another.
    QCOMPARE(host.access(), first);

    // The main window's button shows the dialog that already exists hidden, so a test or the
    // program may create it early without getting two.
    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(host.existing(), first);
    QVERIFY(first->isVisible());

    QPointer<CityDialog> watch(first);
    first->command(1)->click(); // "終了"
    QCOMPARE(host.existing(), nullptr);
    // Deferred deletion normally waits for the event loop to come round, which it does not do
    // inside a test function. Delivering the events by hand makes the QPointer check below
    // meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull());

    CityDialog *second = host.access();
    QVERIFY(second);
    QVERIFY(!second->isVisible());

    // The title bar's close button ends it the same way.
    watch = second;
    second->close();
    QCOMPARE(host.existing(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull());
}

void TestCityDialog::openingSequence_data()
{
    // A null text is stored as an empty one, which reads back as no entry.
    QTest::addColumn<QString>("choice");      // tiiki of the slot; null: absent
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("checkedRow");      // 0: none
    QTest::addColumn<bool>("customShown");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("storedChoice"); // afterwards

    QTest::newRow("custom row") << u"5"_s << 3 << 5 << true << u"ニューデリー"_s << u"5"_s;
    QTest::newRow("preset row 3") << u"3"_s << 2 << 3 << false << u"アテネ"_s << u"3"_s;
    QTest::newRow("absent: row 1 written") << QString() << 4 << 1 << false << u"ジャカルタ"_s
                                           << u"1"_s;
    QTest::newRow("a word: row 1 written") << u"x"_s << 4 << 1 << false << u"ジャカルタ"_s
                                           << u"1"_s;
    // A number outside 1 to 5 belongs to no row: nothing gets checked, the custom boxes stay
    // shown, and neither the stored 7 nor the name on the main window is replaced.
    QTest::newRow("7: untouched") << u"7"_s << 4 << 0 << true << u"ジャカルタ"_s << u"7"_s;
}

void TestCityDialog::openingSequence()
{
    QFETCH(QString, choice);
    QFETCH(int, slot);
    QFETCH(int, checkedRow);
    QFETCH(bool, customShown);
    QFETCH(QString, expectedName);
    QFETCH(QString, storedChoice);
    writeFirstRunDefaults();
    // The offset and name are stored for the preset rows too. Their expected names show that a
    // stored custom city is ignored unless row 5 is chosen.
    store(keys::slotChoice(slot), choice); // the empty text reads as an absent entry
    store(keys::slotOffset(slot), u"5.5"_s);
    store(keys::slotName(slot), u"ニューデリー"_s);

    CityDialog *d = opened();
    // For slot 3 this visits options 11 to 15, and the check covers the unselected rows as well as
    // the selected one.
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(d->option(5 * slot - 5 + r)->isChecked(), r == checkedRow);
    QCOMPARE(d->text(2 * slot - 1)->isVisible(), customShown);
    QCOMPARE(d->text(2 * slot)->isVisible(), customShown);
    QCOMPARE(d->command(slot + 1)->isVisible(), customShown);
    // With another row the boxes are not compared, since they count only while the custom row is
    // chosen.
    if (checkedRow == 5) {
        QCOMPARE(d->text(2 * slot - 1)->text(), u"5.5"_s);
        QCOMPARE(d->text(2 * slot)->text(), u"ニューデリー"_s);
    }
    QCOMPARE(nameBox(slot), expectedName);
    QCOMPARE(stored(keys::slotChoice(slot)), storedChoice);
    // The other slots follow their stored row 1.
    QVERIFY(d->option(slot == 1 ? 6 : 1)->isChecked());
}

// The flags are tried from map 1 upwards and the first that does not read as false decides. That
// covers true in capitals, an absent flag and a word that is neither true nor false.
void TestCityDialog::openingSelectsMap_data()
{
    QTest::addColumn<QStringList>("flags"); // option48..51; "-" absent
    QTest::addColumn<int>("checkedMap");    // 0: none

    QTest::newRow("map 1") << QStringList{u"true"_s, u"false"_s, u"false"_s, u"false"_s} << 1;
    QTest::newRow("first true wins") << QStringList{u"false"_s, u"TRUE"_s, u"false"_s, u"true"_s}
                                     << 2;
    QTest::newRow("all false") << QStringList{u"false"_s, u"false"_s, u"false"_s, u"false"_s}
                               << 0;
    QTest::newRow("option48 absent") << QStringList{u"-"_s, u"false"_s, u"true"_s, u"false"_s}
                                     << 1;
    // Map 3 wins over the true flag of map 4, because the unreadable value is reached first and
    // does not count as false.
    QTest::newRow("option50 unreadable")
        << QStringList{u"false"_s, u"false"_s, u"yes"_s, u"true"_s} << 3;
}

void TestCityDialog::openingSelectsMap()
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
    // With an absent or unreadable flag the load step ends early, so the selection checked here is
    // the work of the opening sequence that follows it.
    CityDialog *d = opened();
    for (int m = 1; m <= 4; ++m)
        QCOMPARE(d->option(47 + m)->isChecked(), m == checkedMap);
}

// Opening an already visible dialog runs the opening sequence again but not the load step.
// Unconfirmed edits to the clock's city and to a custom slot are replaced from the store, while
// the boxes of a preset slot are left alone.
void TestCityDialog::openingWhileShown()
{
    writeFirstRunDefaults();
    store(keys::slotChoice(6), u"5"_s);
    store(keys::slotOffset(6), u"10"_s);
    store(keys::slotName(6), u"ブリスベン"_s);
    CityDialog *d = opened();
    d->command(11)->click(); // "変更"
    d->text(19)->setText(u"3"_s);
    // Boxes 11 and 12 belong to slot 6, which is stored as custom, so these texts are expected to
    // be overwritten.
    d->text(11)->setText(u"typed"_s);
    d->text(12)->setText(u"not stored"_s);
    d->text(1)->setText(u"slot 1 text"_s); // slot 1 is stored as row 1

    m_window->findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(m_window->cityDialog().existing(), d); // no new dialog, no load step
    QCOMPARE(d->text(19)->text(), u"9"_s);
    QVERIFY(d->text(19)->isReadOnly());
    QVERIFY(d->command(12)->isHidden());
    QCOMPARE(d->text(11)->text(), u"10"_s);
    QCOMPARE(d->text(12)->text(), u"ブリスベン"_s);
    QCOMPARE(d->text(1)->text(), u"slot 1 text"_s); // not a custom slot: left alone
    QCOMPARE(nameBox(6), u"ブリスベン"_s);
}

void TestCityDialog::reopenAfterClosing()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    // (13 - 1) / 5 + 1 = 3 gives the slot and (13 - 1) % 5 + 1 = 3 the row.
    d->selectOption(13);                       // slot 3 row 3: ナイロビ
    d->selectOption(45);                       // slot 9: その他
    d->text(17)->setText(u"-3"_s);
    d->text(18)->setText(u"ブエノスアイレス"_s);
    // This stores the two texts typed for slot 9. Slot 1's text in the next line gets no such
    // click and is lost with the dialog.
    d->command(10)->click();
    d->text(2)->setText(u"typed, never stored"_s);
    d->command(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A new dialog object, since the old one has been deleted; whatever it shows has come from the
    // store.
    d = opened();
    QVERIFY(d->option(13)->isChecked());
    QVERIFY(d->option(45)->isChecked());
    QCOMPARE(d->text(17)->text(), u"-3"_s);
    QCOMPARE(d->text(18)->text(), u"ブエノスアイレス"_s);
    QCOMPARE(d->text(2)->text(), QString()); // slot 1 is not custom: its boxes are empty
    QVERIFY(d->text(2)->isHidden());
    QCOMPARE(d->text(19)->text(), u"9"_s);
    QCOMPARE(d->text(20)->text(), u"東京"_s);
    QVERIFY(d->option(48)->isChecked());
    QCOMPARE(nameBox(3), u"ナイロビ"_s);
    QCOMPARE(nameBox(9), u"ブエノスアイレス"_s);
}

// Pins down the order of the load step: the clock's boxes are filled and locked, then the map
// flags are tested, then the popup boxes are filled, then the popup choices are applied in turn. A
// value that cannot be tested ends it there and leaves the earlier work in place.
void TestCityDialog::loadStepEndsAtFailingTest()
{
    writeFirstRunDefaults();
    store(keys::text(21), u"5.5"_s);
    store(keys::mapFlag(1), QString()); // cannot be tested: the load step stops there
    CityDialogHost &host = m_window->cityDialog();
    QCOMPARE(host.access(), nullptr);   // the creator is told to skip its step
    CityDialog *d = host.existing();
    QVERIFY(d);
    QCOMPARE(d->text(19)->text(), u"9"_s); // steps before the failing test ran
    QVERIFY(d->text(19)->isReadOnly());
    QCOMPARE(d->text(21)->text(), QString()); // steps after it did not
    // The dialog exists now, so access() returns it without running the load step again; the null
    // result is given once, to the call that created it.
    QCOMPARE(host.access(), d);

    // The guarded opening sequence goes on past the same value: map 1 is selected.
    CityDialog::open(host);
    QVERIFY(d->option(48)->isChecked());
    QVERIFY(d->isVisible());

    // A popup choice that is no number ends the load step after the boxes are filled.
    d->command(1)->click();
    // The old dialog has to be gone before new settings are stored, so that the next access()
    // creates another and runs the load step from the start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store(keys::mapFlag(1), u"true"_s);
    store(keys::popupChoice(1), u"x"_s);
    store(keys::popupChoice(2), u"3"_s);
    QCOMPARE(host.access(), nullptr);
    d = host.existing();
    QCOMPARE(d->text(21)->text(), u"5.5"_s);
    QVERIFY(d->option(48)->isChecked());
    // Popup 2 is stored as 3, which would check option 57; it stays clear because popup 1's choice
    // has already ended the step.
    QVERIFY(!d->option(57)->isChecked()); // popup 2 never reached
}

void TestCityDialog::loadStepFillsPopups_data()
{
    QTest::addColumn<QStringList>("choices"); // pop1..3
    QTest::addColumn<QList<int>>("checked");  // the checked row of each popup; 0: none

    QTest::newRow("hidden, preset, custom") << QStringList{u"1"_s, u"2"_s, u"3"_s}
                                            << QList<int>{1, 2, 3};
    QTest::newRow("custom, hidden, preset") << QStringList{u"3"_s, u"1"_s, u"2"_s}
                                            << QList<int>{3, 1, 2};
    // Choices are compared as numbers, so 2.0 selects row 2, while 0 and 4 lie outside 1 to 3 and
    // select nothing.
    QTest::newRow("other numbers select nothing") << QStringList{u"0"_s, u"4"_s, u"2.0"_s}
                                                  << QList<int>{0, 0, 2};
}

void TestCityDialog::loadStepFillsPopups()
{
    QFETCH(QStringList, choices);
    QFETCH(QList<int>, checked);
    writeFirstRunDefaults();
    // Taken in pairs of offset and name for popups 1 to 3. The loading does not judge them: ten is
    // shown as it stands although it is no number.
    const QStringList texts = {u"5.5"_s, u"ムンバイ"_s, u"-3.5"_s, u"ﾆｭｰﾌｧﾝﾄﾞﾗﾝﾄﾞ"_s,
                               u"ten"_s, QString()};
    for (int n = 21; n <= 26; ++n)
        store(keys::text(n), texts[n - 21]);
    for (int p = 1; p <= 3; ++p)
        store(keys::popupChoice(p), choices[p - 1]);

    // Uses access() without showing the dialog, so the results below come from the load step and
    // not from the opening sequence.
    CityDialog *d = m_window->cityDialog().access();
    QVERIFY(d);
    for (int n = 21; n <= 26; ++n)
        QCOMPARE(d->text(n)->text(), texts[n - 21].isNull() ? u""_s : texts[n - 21]);
    for (int p = 1; p <= 3; ++p) {
        // Popup 1 has options 52 to 54: 48 + 3 * 1 + 1 = 52.
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(d->option(48 + 3 * p + row)->isChecked(), row == checked[p - 1]);
    }
    // A selected row runs its operation, which stores the choice as a plain number; other
    // numbers are left as they were.
    for (int p = 1; p <= 3; ++p) {
        const int row = checked[p - 1];
        // Popup 3's 2.0 in the last data row has become 2 by now, whereas the 0 and 4 of the
        // others are still stored unchanged.
        QCOMPARE(stored(keys::popupChoice(p)), row ? QString::number(row) : choices[p - 1]);
    }
}

// The options carry no text of their own, so a screen reader depends on the accessible name. The
// map captions are unique and stand alone; その他 occurs in many frames and needs the frame's caption
// before it.
void TestCityDialog::optionsAreNamedRadioButtons_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("name");

    // Named by the label, after the frame where the same caption stands in other frames too.
    QTest::newRow("Option3") << 3 << u"1のカサブランカ"_s;
    QTest::newRow("Option5") << 5 << u"1のその他"_s;
    QTest::newRow("Option19") << 19 << u"4のｸｱﾗﾙﾝﾌﾟｰﾙ"_s;
    QTest::newRow("Option44") << 44 << u"9のダラス"_s;
    QTest::newRow("Option48") << 48 << u"地図１"_s;
    QTest::newRow("Option49") << 49 << u"地図２"_s;
    QTest::newRow("Option52") << 52 << u"POPUP1の表示しない"_s;
    QTest::newRow("Option59") << 59 << u"POPUP3のニューヨーク"_s;
}

void TestCityDialog::optionsAreNamedRadioButtons()
{
    QFETCH(int, option);
    QFETCH(QString, name);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(d->option(option));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::RadioButton);
    QCOMPARE(iface->text(QAccessible::Name), name);

    // As radio buttons they still run their operation when selected from code, also when
    // already selected, and nothing when cleared.
    const auto written = [this] {
        QStringList values;
        for (int k = 1; k <= 9; ++k)
            values << stored(keys::slotChoice(k));
        return values;
    };
    // The options above 45 choose maps and popups, for which the slot arithmetic below does not
    // hold.
    if (option <= 45) {
        const int slot = (option - 1) / 5 + 1;
        // A 9 is no valid row, so finding the row number afterwards proves that the selection
        // wrote it.
        store(keys::slotChoice(slot), u"9"_s);
        d->selectOption(option);
        d->selectOption(option);
        // Option 19 gives (19 - 1) % 5 + 1 = 4 in slot (19 - 1) / 5 + 1 = 4.
        QCOMPARE(stored(keys::slotChoice(slot)), QString::number((option - 1) % 5 + 1));
        QVERIFY(iface->state().checked);
        const QStringList before = written();
        d->clearOption(option);
        QVERIFY(!d->option(option)->isChecked());
        QVERIFY(!iface->state().checked);
        QCOMPARE(written(), before);
    }
}

// A box is named after its frame and then by its kind, odd numbers for the offset and even ones
// for the city name; without this, thirteen pairs of boxes would sound alike.
void TestCityDialog::boxesSayWhatTheyHold_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("name");

    QTest::newRow("Text1") << 1 << u"1の時差"_s;
    QTest::newRow("Text2") << 2 << u"1の都市名"_s;
    QTest::newRow("Text17") << 17 << u"9の時差"_s;
    QTest::newRow("Text19") << 19 << u"内蔵時計の時差"_s;
    QTest::newRow("Text20") << 20 << u"内蔵時計の都市名"_s;
    QTest::newRow("Text21") << 21 << u"POPUP1の時差"_s;
    QTest::newRow("Text26") << 26 << u"POPUP3の都市名"_s;
}

void TestCityDialog::boxesSayWhatTheyHold()
{
    QFETCH(int, box);
    QFETCH(QString, name);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(d->text(box));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestCityDialog::shortOptionsDrawWholeAndClickAsDesigned()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    // Grabbing and clicking need a window that is really on the screen, with its layout and style
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // Option3 is designed 180 twips high (12 px), its neighbour Option2 255 (17 px): both
    // unchecked, they must look the same, circle whole and at the same height in the row.
    QRadioButton *shortOption = d->option(3), *neighbour = d->option(2);
    QCOMPARE(shortOption->y() - neighbour->y(), 24); // the design's row pitch, 360 twips
    // Compares rendered pixels, so both options have to be in the same state: row 1 is the
    // selected one here, and rows 2 and 3 are clear.
    QCOMPARE(shortOption->grab().toImage(), neighbour->grab().toImage());

    // Clicks count only inside the designed 12 px.
    QTest::mouseClick(shortOption, Qt::LeftButton, {}, QPoint(8, 14));
    QVERIFY(!shortOption->isChecked());
    QCOMPARE(stored(keys::slotChoice(1)), u"1"_s);
    QTest::mouseClick(shortOption, Qt::LeftButton, {}, QPoint(8, 6));
    QVERIFY(shortOption->isChecked());
    QCOMPARE(stored(keys::slotChoice(1)), u"3"_s);
}

void TestCityDialog::frameLineRunsThroughTheCaption_data()
{
    QTest::addColumn<int>("frame");
    for (int n = 1; n <= 14; ++n)
        QTest::newRow(qPrintable(u"Frame%1"_s.arg(n))) << n;
}

// The helper returns a description of what is wrong with the frame's line, or an empty text when
// it is right, and that description becomes the failure message.
void TestCityDialog::frameLineRunsThroughTheCaption()
{
    // At 2 device pixels per logical pixel in the scaling test.
    QFETCH(int, frame);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QString fault = testing::frameLineFault(d->frame(frame));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Drawn by the dialog, it stays a named group to assistive technology.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(d->frame(frame));
    QVERIFY(group);
    QCOMPARE(group->role(), QAccessible::Grouping);
    // Named by its caption, and for the option frames by the choice that stands after it.
    QVERIFY2(group->text(QAccessible::Name).startsWith(d->frame(frame)->title()),
             qPrintable(group->text(QAccessible::Name)));
}

// Long names have to show their first characters in the dialog's boxes and on the main window
// alike, for slots and for popups.
void TestCityDialog::longNameShowsItsBeginning()
{
    writeFirstRunDefaults();
    store(keys::slotChoice(9), u"5"_s);
    store(keys::slotName(9), u"ブエノスアイレス市"_s);
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupName(1), u"サンクトペテルブルク"_s);
    // Loads the main window after the settings are changed, so that its own boxes hold the long
    // names too.
    m_window->load();
    CityDialog *d = opened();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    for (QLineEdit *box :
         {d->text(18), d->text(22), m_window->nameBox(9), m_window->popupLine(1, 1)}) {
        // A precondition of the test: were the name to fit its box, the cursor position would tell
        // nothing about what is visible.
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) > box->width());
        // A line edit scrolls to keep its cursor in view: at 0, the text's start shows.
        QCOMPARE(box->cursorPosition(), 0);
    }
}

// A preset row stores its number, puts its city on the main window at once and hides the custom
// controls; the displayed time follows at the next tick.
void TestCityDialog::presetRow()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QTest::mouseClick(d->option(3), Qt::LeftButton); // frame "1": カサブランカ
    QCOMPARE(stored(keys::slotChoice(1)), u"3"_s);
    QCOMPARE(nameBox(1), u"カサブランカ"_s);
    QVERIFY(d->text(1)->isHidden());
    QVERIFY(d->text(2)->isHidden());
    QVERIFY(d->command(2)->isHidden());

    QTest::mouseClick(d->option(19), Qt::LeftButton); // frame "4": ｸｱﾗﾙﾝﾌﾟｰﾙ
    QCOMPARE(nameBox(4), u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s);
    QCOMPARE(stored(keys::slotChoice(4)), u"4"_s);

    // Clicking the label does nothing.
    QTest::mouseClick(d->label(2), Qt::LeftButton);
    QCOMPARE(stored(keys::slotChoice(1)), u"3"_s);

    m_window->tick();
    // The instant is 23:30 on the 1st in zone 0; eight hours on, the next line expects 07:30 on
    // the 2nd.
    QCOMPARE(m_window->timeBox(1)->text(), u"01日 23:30"_s); // Casablanca, zone 0
    QCOMPARE(m_window->timeBox(4)->text(), u"02日 07:30"_s); // Kuala Lumpur, zone 8
}

// Choosing the custom row just reveals its controls and stores the choice. The typed texts, the
// stored city and the name on the main window are three separate things until 入力 brings them
// together.
void TestCityDialog::customRow()
{
    writeFirstRunDefaults();
    store(keys::slotOffset(2), u"4.5"_s);
    store(keys::slotName(2), u"カブール"_s);
    CityDialog *d = opened();
    // Differs on purpose from the stored 4.5, to show below that selecting the row does not refill
    // the box.
    d->text(3)->setText(u"left from before"_s);
    QTest::mouseClick(d->option(10), Qt::LeftButton); // frame "2": その他
    QCOMPARE(stored(keys::slotChoice(2)), u"5"_s);
    QVERIFY(d->text(3)->isVisible());
    QVERIFY(d->text(4)->isVisible());
    QVERIFY(d->command(3)->isVisible());
    QCOMPARE(d->text(3)->text(), u"left from before"_s); // nothing is read from the store
    QCOMPARE(nameBox(2), u"ベルリン"_s); // changes only with "入力"
    m_window->tick();
    // 23:30 plus four and a half hours is 04:00 on the next day, so the time follows the store and
    // not the text in the box.
    QCOMPARE(m_window->timeBox(2)->text(), u"02日 04:00"_s); // the stored 4.5

    // A preset row keeps the custom city in the store and its text in the hidden boxes.
    QTest::mouseClick(d->option(7), Qt::LeftButton);
    QCOMPARE(stored(keys::slotOffset(2)), u"4.5"_s);
    QCOMPARE(stored(keys::slotName(2)), u"カブール"_s);
    QTest::mouseClick(d->option(10), Qt::LeftButton);
    QCOMPARE(d->text(3)->text(), u"left from before"_s);
}

// Selecting from code runs the row's operation even when the row is already checked. The opening
// sequence needs this, since it must bring the main window and the store into line with a row that
// may be checked already.
void TestCityDialog::selectingFromCodeRunsAgain()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QVERIFY(d->option(21)->isChecked());
    // The name and the choice are both put wrong first, since correct values could not show that
    // the operation ran again.
    m_window->setSlotName(5, u"stale"_s);
    store(keys::slotChoice(5), u"9"_s);
    d->selectOption(21); // already selected: the operation runs all the same
    QCOMPARE(nameBox(5), u"東京"_s);
    QCOMPARE(stored(keys::slotChoice(5)), u"1"_s);
    QVERIFY(d->text(9)->isHidden());
}

// Clearing has no effect beyond the button itself: the stored choice and the displayed city stay
// as they were.
void TestCityDialog::clearingOnlyClears()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    d->clearOption(21);
    QVERIFY(!d->option(21)->isChecked());
    QCOMPARE(stored(keys::slotChoice(5)), u"1"_s);
    QCOMPARE(nameBox(5), u"東京"_s);
    // The group stays exclusive afterwards.
    d->selectOption(22);
    d->selectOption(23);
    QVERIFY(!d->option(22)->isChecked());
    QVERIFY(d->option(23)->isChecked());
}

// Takes 44 values before and after working on slot 7 (nine choices, 26 texts and nine displayed
// names) and expects differences in just four of them.
void TestCityDialog::slotsAreIndependent()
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
        // The prefix keeps the main window's boxes apart from the stored text entries, which are
        // numbered too. Slot 7's name is filed under 9 + 7 = 16.
        for (int k = 1; k <= 9; ++k)
            s[u"Form1.Text%1"_s.arg(9 + k)] = nameBox(k);
        return s;
    };
    before = snapshot();
    QTest::mouseClick(d->option(35), Qt::LeftButton); // frame "7": その他
    d->text(13)->setText(u"-4"_s);
    d->text(14)->setText(u"サンティアゴ"_s);
    d->command(8)->click();
    // Going back to a preset leaves the custom city just stored in place, which is why text13 and
    // text14 are expected to keep their new values.
    QTest::mouseClick(d->option(33), Qt::LeftButton); // シアトル
    QMap<QString, QString> after = snapshot();
    // take() removes the entry as it returns it; once the same keys are removed from the first
    // snapshot, the rest of both must be equal.
    QCOMPARE(after.take(u"tiiki7"_s), u"3"_s);
    QCOMPARE(after.take(u"text13"_s), u"-4"_s);
    QCOMPARE(after.take(u"text14"_s), u"サンティアゴ"_s);
    QCOMPARE(after.take(u"Form1.Text16"_s), u"シアトル"_s);
    for (const QString &key : {u"tiiki7"_s, u"text13"_s, u"text14"_s, u"Form1.Text16"_s})
        before.remove(key);
    QCOMPARE(after, before);
}

// Warnings depend on emptiness alone. A text that is no number, spaces included, is stored without
// a warning and counts as zone 0, which gives 23:30.
void TestCityDialog::enterCustomCity_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("time"); // slot 8 at the fixed instant

    const QString needDigits = u"半角数字を入力してください。"_s;
    const QString needName = u"都市名を入力してください。"_s;
    // 23:30 plus 5 hours 45 minutes passes midnight and gives 05:15 on the 2nd.
    QTest::newRow("both given") << u"5.75"_s << u"カトマンズ"_s << QStringList() << u"02日 05:15"_s;
    QTest::newRow("both empty") << QString() << QString() << QStringList{needDigits, needName}
                                << u"01日 23:30"_s;
    QTest::newRow("offset empty") << QString() << u"どこか"_s << QStringList{needDigits}
                                  << u"01日 23:30"_s;
    QTest::newRow("name empty") << u"9"_s << QString() << QStringList{needName}
                                << u"02日 08:30"_s;
    QTest::newRow("not a number, no warning") << u"ten"_s << u"どこか"_s << QStringList()
                                              << u"01日 23:30"_s;
    QTest::newRow("only spaces are not empty") << u"  "_s << u" "_s << QStringList()
                                               << u"01日 23:30"_s;
    // The offset is stored like the others and raises no warning, but the slot's time box is left
    // empty.
    QTest::newRow("outside the catalogue") << u"14"_s << u"どこか"_s << QStringList() << QString();
}

void TestCityDialog::enterCustomCity()
{
    QFETCH(QString, offset);
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);
    QFETCH(QString, time);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QTest::mouseClick(d->option(40), Qt::LeftButton); // frame "8": その他
    QTest::keyClicks(d->text(15), offset);
    // The name arrives as an input method's commit, as Japanese typing delivers it.
    QInputMethodEvent commit;
    commit.setCommitString(name);
    QApplication::sendEvent(d->text(16), &commit);
    QCOMPARE(d->text(16)->text(), name.isNull() ? u""_s : name);

    // Created after the typing and before the click, which does not return until the boxes it
    // raises have been dismissed.
    WarningCatcher catcher;
    QTest::mouseClick(d->command(9), Qt::LeftButton);
    // For two empty boxes both warnings are expected, offset first: the first one does not end the
    // operation.
    QCOMPARE(catcher.texts(), warnings);
    for (const Warning &w : catcher.seen) {
        QCOMPARE(w.title, u"ORVA"_s);
        QCOMPARE(w.icon, QMessageBox::Warning);
        QCOMPARE(w.buttons, 1);
    }
    // Stored first, exactly as typed, the empty text included.
    QCOMPARE(stored(keys::slotOffset(8)), offset.isNull() ? u""_s : offset);
    QCOMPARE(stored(keys::slotName(8)), name.isNull() ? u""_s : name);
    // Reading through the store gives an empty text for a missing entry as well. The settings file
    // is opened directly to show that the entry was written even when the name is empty.
    QVERIFY(QSettings(m_store->filePath(), QSettings::IniFormat).contains(u"time/text16"_s));
    QCOMPARE(nameBox(8), name.isNull() ? u""_s : name);
    // The choice was stored when the row was selected; entering the city leaves it at 5.
    QCOMPARE(stored(keys::slotChoice(8)), u"5"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(8)->text(), time);
}

// The clock's boxes have two states, locked and writable. 変更 unlocks them, and opening the dialog
// again locks them and brings back the stored values.
void TestCityDialog::clockZoneStates()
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
    // Typing into the locked box has to leave the text alone; were the key accepted, the box would
    // no longer read 9.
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

// Changes the zone that the computer's clock is taken to be in, which moves every converted time.
// The cities' own zones stay as they are.
void TestCityDialog::clockZoneConfirm_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("tokyo"); // slot 5 at the fixed instant afterwards

    // The clock reads 08:30 and is now taken to be in zone 8, which makes it 00:30 in zone 0 and
    // 09:30 in Tokyo's zone 9.
    QTest::newRow("8") << u"8"_s << u"北京"_s << QStringList() << u"02日 09:30"_s;
    QTest::newRow("both empty") << QString() << QString()
                                << QStringList{u"半角数字を入力してください。"_s,
                                               u"都市名を入力してください。"_s}
                                << u"02日 08:30"_s; // no clock zone: unshifted
    // As with the empty offset, there is no usable clock zone, so Tokyo shows the clock's own
    // 08:30; no warning comes, because the text is not empty.
    QTest::newRow("not a number") << u"JST"_s << u"東京"_s << QStringList() << u"02日 08:30"_s;
}

void TestCityDialog::clockZoneConfirm()
{
    QFETCH(QString, offset);
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);
    QFETCH(QString, tokyo);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QTest::mouseClick(d->command(11), Qt::LeftButton);
    // The box still holds the stored 9; typing without clearing it first would add to that text.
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

// Offsets are typed in half-width digits, so the odd-numbered boxes have the input method off, and
// the even-numbered ones take Japanese names and have it on.
void TestCityDialog::inputMethod()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    // QLineEdit sets this attribute anew when its read-only state changes, so unlocking boxes 19
    // and 20 could switch the input method back on for the offset.
    d->command(11)->click(); // writable boxes must keep their input method setting
    for (int n = 1; n <= 26; ++n) {
        const bool offsetBox = n % 2 == 1;
        QCOMPARE(d->text(n)->testAttribute(Qt::WA_InputMethodEnabled), !offsetBox);
    }
}

// Writes fail from the start here, and first-run defaults are not stored. The dialog has to stay
// usable, the user is told once, and values are kept in memory.
void TestCityDialog::storeFaultWarnsOnce()
{
    // The settings folder cannot be made: a plain file stands where it should be.
    QFile blocker(m_home->filePath(u"orva"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Has to be installed before the dialog opens, because opening already writes choices to the
    // store.
    warnOnStoreFaults(*m_store);

    WarningCatcher catcher;
    // One line on stderr as well, naming the file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*orva\\.ini.*"_s));
    CityDialog *d = opened();
    QTest::mouseClick(d->option(4), Qt::LeftButton);
    QTest::mouseClick(d->option(8), Qt::LeftButton);
    QCOMPARE(nameBox(1), u"ケープタウン"_s); // the operation ran to its end
    // The warning need not be up when the clicks return, so this waits for it, running the event
    // loop in which the catcher's timer works.
    QTRY_COMPARE(catcher.seen.size(), 1);
    // Leaves time for about ten more polls, so that a second box would be caught and counted by
    // the next check.
    QTest::qWait(50);
    QCOMPARE(catcher.seen.size(), 1); // once per run, not once per write
    QCOMPARE(catcher.seen[0].title, u"ORVA"_s);
    QVERIFY(catcher.seen[0].text.contains(m_store->filePath()));
    QVERIFY(catcher.seen[0].text.contains(u"Not a directory"_s));
    // The program goes on with the values in memory.
    QCOMPARE(stored(keys::slotChoice(1)), u"4"_s);
    // Without defaults there is no clock zone yet, and the expected time needs one: zone 9 turns
    // 08:30 into 23:30 in zone 0, and Cape Town's two hours make it 01:30.
    store(keys::clockZoneOffset(), u"9"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(1)->text(), u"02日 01:30"_s);
}

void TestCityDialog::closingMainWindowClosesDialog_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

// Runs for a visible and for a merely created dialog, since a hidden one has to be closed and
// deleted along with the main window too.
void TestCityDialog::closingMainWindowClosesDialog()
{
    QFETCH(bool, shown);
    writeFirstRunDefaults();
    m_window->load();
    CityDialogHost &host = m_window->cityDialog();
    if (shown)
        CityDialog::open(host);
    else
        host.access();
    QPointer<CityDialog> dialog(host.existing());
    QVERIFY(dialog);
    // "終了" on the main window: the dialog has no owner, so it must be closed with it, or
    // the program would live on.
    m_window->findChild<QPushButton *>(u"Command1"_s)->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(host.existing(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

// Maps 1 and 3 put popups 1, 2 and 3 in the left, centre and right boxes. Maps 2 and 4 move them
// round: popup 1 centre, popup 2 right, popup 3 left. The hidden popup 3 thus leaves the right box
// empty under one placement and the left under the other.
void TestCityDialog::mapChoice_data()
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

void TestCityDialog::mapChoice()
{
    QFETCH(int, map);
    QFETCH(QStringList, boxes);
    writeFirstRunDefaults();
    store(keys::popupChoice(3), u"1"_s);
    // A flag that is neither true nor false has to end up as a proper one, since choosing a map
    // rewrites the four flags together.
    store(keys::mapFlag(3), u"junk"_s);
    CityDialog *d = opened();
    m_window->tick();
    const QString centreBefore = m_window->popupLine(2, 1)->text();
    QCOMPARE(centreBefore, u"東京"_s);

    // Option 48 stands for map 1, so map m is option 47 + m.
    QTest::mouseClick(d->option(47 + map), Qt::LeftButton);
    for (int m = 1; m <= 4; ++m)
        QCOMPARE(stored(keys::mapFlag(m)), m == map ? u"true"_s : u"false"_s);
    const std::optional<QImage> picture = map_picture::load(map_picture::path(map));
    QVERIFY(picture);
    // Both sides go through a pixmap, so a change of image format on the way does not count as a
    // difference.
    QCOMPARE(m_window->picture()->pixmap().toImage(),
             QPixmap::fromImage(*picture).toImage());
    for (int box = 1; box <= 3; ++box)
        QCOMPARE(m_window->popupFrame(box)->isHidden() ? u"hidden"_s : u"shown"_s, boxes[box - 1]);
    // The lines change only at the next tick, which writes the new placement into them.
    QCOMPARE(m_window->popupLine(2, 1)->text(), centreBefore);
    m_window->tick();
    QCOMPARE(m_window->popupLine(2, 1)->text(),
             map % 2 == 0 ? u"ロンドン"_s : u"東京"_s);
}

// A map choice hides a popup's box when the row for hiding is selected and shows it otherwise, so
// a popup with no row selected gets its box shown.
void TestCityDialog::mapChoiceWithNoPopupOptionSelected()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(2), u"7"_s); // selects no row of POPUP2
    CityDialog *d = opened();
    QVERIFY(!d->option(55)->isChecked() && !d->option(56)->isChecked());
    // The box is hidden by hand first; otherwise it could be visible without the map choice having
    // done anything.
    m_window->setPopupBoxVisible(2, false);
    d->selectOption(50); // map 3
    QVERIFY(!m_window->popupFrame(2)->isHidden()); // not hidden, so shown
    d->selectOption(49); // map 2: popup 2 in the right box
    QVERIFY(!m_window->popupFrame(3)->isHidden());
}

// A popup's choice acts on the box its map assigns: under map 2 popup 3 changes the left box and
// popup 1 the centre one, and the other boxes are untouched.
void TestCityDialog::popupChoiceUnderMap2()
{
    writeFirstRunDefaults();
    store(keys::mapFlag(1), u"false"_s);
    store(keys::mapFlag(2), u"true"_s);
    store(keys::popupChoice(3), u"1"_s);
    CityDialog *d = opened();
    QVERIFY(m_window->popupFrame(1)->isHidden()); // popup 3's box under map 2
    // A marker text: it shows below that hiding the box does not rewrite its lines.
    m_window->popupLine(2, 1)->setText(u"centre"_s);

    QTest::mouseClick(d->option(59), Qt::LeftButton); // POPUP3: ニューヨーク
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(1, 1)->text(), u"ニューヨーク"_s);
    QCOMPARE(stored(keys::popupChoice(3)), u"2"_s);
    QVERIFY(d->text(25)->isHidden() && d->text(26)->isHidden() && d->command(15)->isHidden());

    QTest::mouseClick(d->option(52), Qt::LeftButton); // POPUP1: 表示しない
    QVERIFY(m_window->popupFrame(2)->isHidden());
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(2, 1)->text(), u"centre"_s); // its lines stay
    QCOMPARE(stored(keys::popupChoice(1)), u"1"_s);
}

// With no map selected, choosing a popup's preset city changes neither the store nor the main
// window, and the custom controls stay shown.
void TestCityDialog::popupPresetWithoutMap()
{
    writeFirstRunDefaults();
    for (int m = 1; m <= 4; ++m)
        store(keys::mapFlag(m), u"false"_s);
    store(keys::popupChoice(2), u"3"_s);
    store(keys::popupOffset(2), u"5.5"_s);
    store(keys::popupName(2), u"ムンバイ"_s);
    CityDialog *d = opened();
    // currentMap() gives 0 when none of the four map options is checked.
    QCOMPARE(d->currentMap(), 0);
    QVERIFY(d->text(23)->isVisible());
    m_window->setPopupBoxVisible(2, false);
    // The texts and visibility noted beforehand serve to show that the click below leaves the box
    // entirely alone.
    const QString top = m_window->popupLine(2, 1)->text();

    QTest::mouseClick(d->option(56), Qt::LeftButton); // POPUP2: 東京
    QCOMPARE(stored(keys::popupChoice(2)), u"3"_s);
    QCOMPARE(stored(keys::popupOffset(2)), u"5.5"_s);
    QCOMPARE(stored(keys::popupName(2)), u"ムンバイ"_s);
    QVERIFY(m_window->popupFrame(2)->isHidden());
    QCOMPARE(m_window->popupLine(2, 1)->text(), top);
    QVERIFY(d->text(23)->isVisible() && d->command(14)->isVisible());

    // Hidden and custom need no map: they use the first placement.
    QTest::mouseClick(d->option(55), Qt::LeftButton);
    QCOMPARE(stored(keys::popupChoice(2)), u"1"_s);
    QVERIFY(m_window->popupFrame(2)->isHidden());
}

// Hiding a popup empties its stored custom city but not the dialog's boxes, so choosing the custom
// row again shows the old name on the main window while the store has none.
void TestCityDialog::popupHiddenThenCustom()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"4.5"_s);
    store(keys::popupName(1), u"カブール"_s);
    CityDialog *d = opened();
    QTest::mouseClick(d->option(52), Qt::LeftButton); // 表示しない
    QVERIFY(m_window->popupFrame(1)->isHidden());
    QCOMPARE(stored(keys::popupChoice(1)), u"1"_s);
    QCOMPARE(stored(keys::popupOffset(1)), QString());
    QCOMPARE(stored(keys::popupName(1)), QString());
    QVERIFY(d->text(21)->isHidden() && d->text(22)->isHidden() && d->command(13)->isHidden());
    QCOMPARE(d->text(22)->text(), u"カブール"_s); // the boxes keep their texts

    QTest::mouseClick(d->option(54), Qt::LeftButton); // その他
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(1, 1)->text(), u"カブール"_s);
    QCOMPARE(stored(keys::popupChoice(1)), u"3"_s);
    // The name on the main window came from the text box, so the display and the store differ at
    // this point.
    QCOMPARE(stored(keys::popupName(1)), QString()); // only "入力" stores the city
    QVERIFY(d->text(21)->isVisible() && d->text(22)->isVisible() && d->command(13)->isVisible());
    // The tick shows the stored offset, empty until "入力": zone 0.
    m_window->tick();
    // The popup shows 23:30 as a twelve-hour time. The 4.5 still in the text box has no effect,
    // since the tick reads the store.
    QCOMPARE(m_window->popupLine(1, 3)->text(), u"PM 11:30:00"_s);
}

void TestCityDialog::enterPopupCity_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("time"); // popup 2's bottom line at the next tick

    const QString needDigits = u"半角数字を入力してください。"_s;
    const QString needName = u"都市名を入力してください。"_s;
    // Three and a half hours before 23:30 is 20:00, shown as PM 08:00:00.
    QTest::newRow("both given") << u"-3.5"_s << u"ｾﾝﾄｼﾞｮﾝｽﾞ"_s << QStringList()
                                << u"PM 08:00:00"_s;
    QTest::newRow("both empty") << QString() << QString() << QStringList{needDigits, needName}
                                << u"PM 11:30:00"_s;
    // One hour after 23:30 is past midnight, and the twelve-hour display writes that hour as 12,
    // not 0.
    QTest::newRow("name empty") << u"1"_s << QString() << QStringList{needName}
                                << u"AM 12:30:00"_s;
    QTest::newRow("not a number, no warning") << u"east"_s << u"どこか"_s << QStringList()
                                              << u"PM 11:30:00"_s;
}

// The popup counterpart of enterCustomCity: texts are stored as typed, warnings come for empty
// boxes, and the name appears at once while the time waits for the tick.
void TestCityDialog::enterPopupCity()
{
    QFETCH(QString, offset);
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);
    QFETCH(QString, time);
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QTest::mouseClick(d->option(57), Qt::LeftButton); // POPUP2: その他
    d->text(23)->setText(offset);
    d->text(24)->setText(name);
    WarningCatcher catcher;
    QTest::mouseClick(d->command(14), Qt::LeftButton);
    QCOMPARE(catcher.texts(), warnings);
    QCOMPARE(stored(keys::popupOffset(2)), offset.isNull() ? u""_s : offset);
    QCOMPARE(stored(keys::popupName(2)), name.isNull() ? u""_s : name);
    QCOMPARE(stored(keys::popupChoice(2)), u"3"_s);
    QCOMPARE(m_window->popupLine(2, 1)->text(), name.isNull() ? u""_s : name);
    m_window->tick();
    QCOMPARE(m_window->popupLine(2, 3)->text(), time);
}

// The box follows from map and popup: under maps 2 and 4 popup 1 goes to box 2, popup 2 to box 3
// and popup 3 to box 1, while under maps 1 and 3 the numbers agree.
void TestCityDialog::enterPopupCityWritesItsMapsBox_data()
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

void TestCityDialog::enterPopupCityWritesItsMapsBox()
{
    QFETCH(int, map);
    QFETCH(int, popup);
    QFETCH(int, box);
    writeFirstRunDefaults();
    for (int m = 1; m <= 4; ++m)
        store(keys::mapFlag(m), m == map ? u"true"_s : u"false"_s);
    CityDialog *d = opened();
    QCOMPARE(d->currentMap(), map);
    // For popup 3 this is option 51 + 9 = 60; its boxes below are 25 and 26, and its button is 15.
    QTest::mouseClick(d->option(51 + 3 * popup), Qt::LeftButton); // その他
    // Marks the three boxes after the row is selected, since selecting it writes a name as well.
    // From here on, the button alone accounts for a changed line.
    for (int b = 1; b <= 3; ++b)
        m_window->popupLine(b, 1)->setText(u"-"_s);
    d->text(19 + 2 * popup)->setText(u"4"_s);
    d->text(20 + 2 * popup)->setText(u"ドバイ"_s);

    QTest::mouseClick(d->command(12 + popup), Qt::LeftButton); // 入力
    for (int b = 1; b <= 3; ++b)
        QCOMPARE(m_window->popupLine(b, 1)->text(), b == box ? u"ドバイ"_s : u"-"_s);
    QCOMPARE(stored(keys::popupName(popup)), u"ドバイ"_s);
}

// Choosing a preset city discards the popup's stored custom city. The slots differ here: customRow
// shows that a slot keeps its custom city through a preset.
void TestCityDialog::popupPresetEmptiesItsCustomCity()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"4.5"_s);
    store(keys::popupName(1), u"カブール"_s);
    CityDialog *d = opened();
    QVERIFY(d->text(22)->isVisible());

    QTest::mouseClick(d->option(53), Qt::LeftButton); // ロンドン
    QCOMPARE(stored(keys::popupChoice(1)), u"2"_s);
    QCOMPARE(stored(keys::popupOffset(1)), QString());
    QCOMPARE(stored(keys::popupName(1)), QString());
    QVERIFY(!m_window->popupFrame(1)->isHidden());
    QCOMPARE(m_window->popupLine(1, 1)->text(), u"ロンドン"_s);
    QVERIFY(d->text(21)->isHidden() && d->text(22)->isHidden() && d->command(13)->isHidden());
    QCOMPARE(d->text(22)->text(), u"カブール"_s); // the boxes keep their texts
    // A later "その他" finds no stored city: the tick shows zone 0 until "入力".
    QTest::mouseClick(d->option(54), Qt::LeftButton);
    m_window->tick();
    QCOMPARE(m_window->popupLine(1, 3)->text(), u"PM 11:30:00"_s);
}

// Supplies main() with an application object that can show widgets, and runs the tests. The
// include after it brings in the meta-object code that the Q_OBJECT class defined in this source
// file needs.
QTEST_MAIN(TestCityDialog)
#include "tst_city_dialog.moc"
