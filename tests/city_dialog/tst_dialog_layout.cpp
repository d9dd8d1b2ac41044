// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The city dialog's controls as drawn and as assistive technology reads them.

#include "city_dialog_layout.h"
#include "design.h"
#include "dialog_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMouseEvent>

#include <algorithm>

using namespace orvanta;
using orvanta::testing::kMorning;
using orvanta::testing::Warning;
using orvanta::testing::WarningCatcher;
using namespace Qt::StringLiterals;

class TestDialogLayout : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init() { startDialogTest(); }
    void cleanup() { stopWindow(); }

    void controls_data();
    void controls();
    void presetCaptions();
    void optionsAreNamedRadioButtons_data();
    void optionsAreNamedRadioButtons();
    void boxesSayWhatTheyHold_data();
    void boxesSayWhatTheyHold();
    void shortOptionsDrawWholeAndClickAsDesigned();
    void frameLineRunsThroughTheCaption_data();
    void frameLineRunsThroughTheCaption();
    void longNameShowsItsBeginning();
    void inputMethodOnlyInNameBoxes_data();
    void inputMethodOnlyInNameBoxes();
    void captionTakesNoClickUnlessChosen();
    void captionClicksAsItsCircle_data();
    void captionClicksAsItsCircle();
    void captionPressSlidOffChoosesNothing();
    void captionShowsItsOptionsFocus();

private:
    // Everything an option's click may change, after a click on its circle or its caption in
    // a dialog opened on the same store.
    QStringList clickAndLook(int option, bool onCaption);
};

void TestDialogLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry"); // pixels: the design's twips / 15
    QTest::addColumn<QString>("caption");

    QTest::newRow("Frame1") << u"Frame1"_s << u"Form2"_s << QRect(8, 16, 129, 161) << u"1"_s;
    QTest::newRow("Frame5") << u"Frame5"_s << u"Form2"_s << QRect(552, 16, 129, 161) << u"5"_s;
    QTest::newRow("Frame9") << u"Frame9"_s << u"Form2"_s << QRect(416, 192, 129, 161) << u"9"_s;
    QTest::newRow("Frame10") << u"Frame10"_s << u"Form2"_s << QRect(552, 280, 129, 73) << QString();
    QTest::newRow("Frame11") << u"Frame11"_s << u"Form2"_s << QRect(552, 192, 129, 81) << QString();
    QTest::newRow("Frame14") << u"Frame14"_s << u"Form2"_s << QRect(688, 240, 129, 113)
                             << u"POPUP3"_s;
    QTest::newRow("Option1") << u"Option1"_s << u"Frame1"_s << QRect(8, 16, 17, 17) << QString();
    // The short options are drawn in a full row (their click area stays the design's).
    QTest::newRow("Option3 short")
        << u"Option3"_s << u"Frame1"_s << QRect(8, 64, 17, 17) << QString();
    QTest::newRow("Option43 short")
        << u"Option43"_s << u"Frame9"_s << QRect(8, 64, 17, 17) << QString();
    QTest::newRow("Option45") << u"Option45"_s << u"Frame9"_s << QRect(8, 112, 17, 17) << QString();
    QTest::newRow("Option49") << u"Option49"_s << u"Frame10"_s << QRect(64, 15, 17, 17)
                              << QString();
    QTest::newRow("Option60") << u"Option60"_s << u"Frame14"_s << QRect(8, 64, 17, 17) << QString();
    QTest::newRow("Option46 hidden")
        << u"Option46"_s << u"Form2"_s << QRect(640, 8, 17, 17) << QString();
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

void TestDialogLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    CityDialog *d = m_window->cityDialog().loadedView();
    QVERIFY(d || m_window->cityDialog().builtView());
    d = m_window->cityDialog().builtView();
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

void TestDialogLayout::presetCaptions()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    const QStringList slot4 = {u"ジャカルタ"_s, u"バンコク"_s, u"マニラ"_s, u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s,
                               u"その他"_s};
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(d->label(15 + r)->text(), slot4[r - 1]);
    QCOMPARE(d->label(37)->text(), u"ﾒｷｼｺｼﾃｨ"_s);
    QCOMPARE(d->label(44)->text(), u"ダラス"_s);
    QCOMPARE(d->label(46)->text(), u"内蔵時計の設定時刻"_s);
    QCOMPARE(d->label(48)->text(), u"地図２"_s);
    QCOMPARE(d->label(51)->text(), u"表示しない"_s);
    QCOMPARE(d->label(55)->text(), u"東京"_s);
    QCOMPARE(d->label(58)->text(), u"ニューヨーク"_s);
    QCOMPARE(d->label(59)->text(), u"その他"_s);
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
    for (int n : form2::kHiddenOptions)
        QVERIFY(d->option(n)->isHidden());
}

void TestDialogLayout::optionsAreNamedRadioButtons_data()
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

void TestDialogLayout::optionsAreNamedRadioButtons()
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
    if (option <= 45) {
        const int slot = (option - 1) / 5 + 1;
        store(keys::slotChoice(slot), u"9"_s);
        d->selectOption(option);
        d->selectOption(option);
        QCOMPARE(stored(keys::slotChoice(slot)), QString::number((option - 1) % 5 + 1));
        QVERIFY(iface->state().checked);
        const QStringList before = written();
        d->clearOption(option);
        QVERIFY(!d->option(option)->isChecked());
        QVERIFY(!iface->state().checked);
        QCOMPARE(written(), before);
    }
}

void TestDialogLayout::boxesSayWhatTheyHold_data()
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

void TestDialogLayout::boxesSayWhatTheyHold()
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

void TestDialogLayout::shortOptionsDrawWholeAndClickAsDesigned()
{
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // Option3 is designed 180 twips high (12 px), its neighbour Option2 255 (17 px): both
    // unchecked, they must look the same, circle whole and at the same height in the row.
    QRadioButton *shortOption = d->option(3), *neighbour = d->option(2);
    QCOMPARE(shortOption->y() - neighbour->y(), 24); // the design's row pitch, 360 twips
    QCOMPARE(shortOption->grab().toImage(), neighbour->grab().toImage());

    // Clicks count only inside the designed 12 px.
    QTest::mouseClick(shortOption, Qt::LeftButton, {}, QPoint(8, 14));
    QVERIFY(!shortOption->isChecked());
    QCOMPARE(stored(keys::slotChoice(1)), u"1"_s);
    QTest::mouseClick(shortOption, Qt::LeftButton, {}, QPoint(8, 6));
    QVERIFY(shortOption->isChecked());
    QCOMPARE(stored(keys::slotChoice(1)), u"3"_s);
}

void TestDialogLayout::frameLineRunsThroughTheCaption_data()
{
    QTest::addColumn<int>("frame");
    for (int n = 1; n <= 14; ++n)
        QTest::newRow(qPrintable(u"Frame%1"_s.arg(n))) << n;
}

void TestDialogLayout::frameLineRunsThroughTheCaption()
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

void TestDialogLayout::longNameShowsItsBeginning()
{
    writeFirstRunDefaults();
    store(keys::slotChoice(9), u"5"_s);
    store(keys::slotName(9), u"ブエノスアイレス市"_s);
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupName(1), u"サンクトペテルブルク"_s);
    m_window->load();
    CityDialog *d = opened();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    for (QLineEdit *box : {d->text(form2::slotNameBox(9)), d->text(form2::popupNameBox(1)),
                           m_window->nameBox(9), m_window->popupLine(1, 1)}) {
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) > box->width());
        // A line edit scrolls to keep its cursor in view: at 0, the text's start shows.
        QCOMPARE(box->cursorPosition(), 0);
    }
}

namespace {

enum BoxesState { Created, Locked, Unlocked, UnlockedTwice, LockedAgain, DarkPalette, Reopened };

// Whether the platform's input context would serve the box, as each of its ways of asking
// answers: the query event, the invokable query and the widget attribute.
QList<bool> takesInputMethod(QLineEdit *box)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(box, &query);
    QVariant byName;
    QMetaObject::invokeMethod(box, "inputMethodQuery", Q_RETURN_ARG(QVariant, byName),
                              Q_ARG(Qt::InputMethodQuery, Qt::ImEnabled), Q_ARG(QVariant, {}));
    return {query.value(Qt::ImEnabled).toBool(), byName.toBool(),
            box->testAttribute(Qt::WA_InputMethodEnabled)};
}

} // namespace

void TestDialogLayout::inputMethodOnlyInNameBoxes_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("the start's choices, window hidden") << int(Created);
    QTest::newRow("opened: clock zone locked") << int(Locked);
    QTest::newRow("変更") << int(Unlocked);
    QTest::newRow("変更 twice") << int(UnlockedTwice);
    QTest::newRow("変更, then 設定 locks again") << int(LockedAgain);
    QTest::newRow("変更, then a dark palette") << int(DarkPalette);
    QTest::newRow("変更, 終了, opened anew") << int(Reopened);
}

void TestDialogLayout::inputMethodOnlyInNameBoxes()
{
    // An input method that reaches an offset box holds the typed "5.75" as its own "5。75"
    // until committed; a name box takes Japanese through it.
    QFETCH(int, state);
    writeFirstRunDefaults();
    for (int k = 1; k <= 9; ++k)
        store(keys::slotChoice(k), u"5"_s);
    store(keys::popupChoice(1), u"3"_s);
    m_window->load();
    // The window of the choices that the start restored, hidden.
    CityDialog *d = m_window->cityDialog().loadedView();
    if (state != Created)
        d = opened();
    if (state != Created && state != Locked)
        QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton); // "変更"
    switch (state) {
    case UnlockedTwice:
        QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton);
        break;
    case LockedAgain:
        d = opened();
        break;
    case DarkPalette: {
        QPalette dark(QColor(0x30, 0x30, 0x30));
        d->setPalette(dark);
        break;
    }
    case Reopened:
        d->command(form2::kCloseButton)->click(); // "終了"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        d = opened();
        break;
    default:
        break;
    }
    QVERIFY(d);
    // The clock zone's boxes are writable exactly when unlocked.
    const bool unlocked = state == Unlocked || state == UnlockedTwice || state == DarkPalette;
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->isReadOnly(), !unlocked);
    QCOMPARE(d->text(form2::kClockZoneNameBox)->isReadOnly(), !unlocked);
    for (int n = 1; n <= 26; ++n) {
        QLineEdit *box = d->text(n);
        // A read-only name box too answers no, in every way of asking: an input method that
        // is on would compose the keys over its text.
        const bool open = n % 2 == 0 && !box->isReadOnly();
        QCOMPARE(takesInputMethod(box), QList({open, open, open}));
    }
}

void TestDialogLayout::captionTakesNoClickUnlessChosen()
{
    // As designed only the circle takes a click; the choice in [orvanta] holds from the next
    // press on, also written by another hand, and so does taking it back.
    writeFirstRunDefaults();
    CityDialog *d = opened();
    QLabel *paris = d->label(form2::slotLabel(1, 2));
    QRadioButton *option = d->option(form2::slotOption(1, 2));
    const auto bytes = [this] {
        QFile file(m_store->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    QTest::mouseClick(paris, Qt::LeftButton);
    QVERIFY(!option->isChecked());
    QCOMPARE(bytes(), before);
    QCOMPARE(nameBox(1), u"ロンドン"_s);

    for (const auto &[flag, chooses] :
         {std::pair(u"TRUE"_s, true), std::pair(u"false"_s, false), std::pair(u"yes"_s, false)}) {
        d->option(form2::slotOption(1, 1))->click();
        SettingsStore other(keys::application());
        other.write(keys::orvanta(), keys::captionClicks(), flag);
        m_store->takeInChanges();
        QTest::mouseClick(paris, Qt::LeftButton);
        QCOMPARE(option->isChecked(), chooses);
        QCOMPARE(stored(keys::slotChoice(1)), chooses ? u"2"_s : u"1"_s);
    }
}

void TestDialogLayout::captionClicksAsItsCircle_data()
{
    QTest::addColumn<int>("option");
    for (const form2::Option &c : form2::kOptions) {
        if (c.label != 0)
            QTest::addRow("Option%d", c.number) << c.number;
    }
}

QStringList TestDialogLayout::clickAndLook(int option, bool onCaption)
{
    stopWindow();
    startDialogTest();
    writeFirstRunDefaults();
    m_store->write(keys::orvanta(), keys::captionClicks(), u"true"_s);
    // Popup 2 on a stored custom city, so that its その他 has a name to show.
    store(keys::popupChoice(2), u"3"_s);
    store(keys::popupOffset(2), u"5.5"_s);
    store(keys::popupName(2), u"ムンバイ"_s);
    CityDialog *d = opened();
    if (!d || !QTest::qWaitForWindowActive(d))
        return {u"the dialog did not open"_s};
    d->option(form2::slotOption(9, 1))->setFocus(Qt::TabFocusReason);
    // Marked, so that what a click on an option already selected does again shows too.
    const QStringList keysSeen = [] {
        QStringList names;
        for (int k = 1; k <= kSlotCount; ++k)
            names << keys::slotChoice(k);
        for (int n = 1; n <= 26; ++n)
            names << keys::text(n);
        for (int p = 1; p <= kPopupCount; ++p)
            names << keys::popupChoice(p);
        for (int m = 1; m <= kMapCount; ++m)
            names << keys::mapFlag(m);
        return names;
    }();
    for (const QString &name : keysSeen)
        store(name, u"-"_s);
    for (int k = 1; k <= kSlotCount; ++k)
        m_window->nameBox(k)->setText(u"-"_s);
    for (int box = 1; box <= kPopupBoxCount; ++box) {
        m_window->popupLine(box, 1)->setText(u"-"_s);
        m_window->setPopupBoxVisible(box, false);
    }
    m_window->findChild<QLabel *>(u"Picture1"_s)->clear();
    const int label = std::find_if(form2::kOptions.begin(), form2::kOptions.end(),
                                   [option](const form2::Option &c) { return c.number == option; })
                          ->label;
    QTest::mouseClick(onCaption ? static_cast<QWidget *>(d->label(label)) : d->option(option),
                      Qt::LeftButton);

    QStringList seen;
    for (const QString &name : keysSeen)
        seen << name + u'=' + stored(name);
    for (int k = 1; k <= kSlotCount; ++k)
        seen << nameBox(k);
    for (int box = 1; box <= kPopupBoxCount; ++box)
        seen << popupShown(box);
    const auto *picture = m_window->findChild<QLabel *>(u"Picture1"_s);
    const QImage map = picture->pixmap().toImage();
    seen << QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(map.constBits(), map.sizeInBytes()),
                                 QCryptographicHash::Md5)
            .toHex());
    for (int n = 1; n <= 60; ++n) {
        if (d->option(n)->isChecked())
            seen << d->option(n)->objectName();
    }
    for (int n = 1; n <= 26; ++n) {
        if (d->text(n)->isVisible())
            seen << d->text(n)->objectName() + u" shown"_s;
    }
    seen << u"focus: "_s + QApplication::focusWidget()->objectName();
    return seen;
}

void TestDialogLayout::captionClicksAsItsCircle()
{
    // A caption is part of its option: a click on it is a click on the circle beside it, in
    // what is stored, what the main window shows and where the focus goes.
    QFETCH(int, option);
    const QStringList byCircle = clickAndLook(option, false);
    QVERIFY(byCircle.contains(u"Option%1"_s.arg(option)));
    QVERIFY(byCircle.contains(u"focus: Option%1"_s.arg(option)));
    QCOMPARE(clickAndLook(option, true), byCircle);
}

void TestDialogLayout::captionPressSlidOffChoosesNothing()
{
    // As on the circle: pressed, the option shows it; released off the caption, nothing.
    writeFirstRunDefaults();
    m_store->write(keys::orvanta(), keys::captionClicks(), u"true"_s);
    CityDialog *d = opened();
    QLabel *paris = d->label(form2::slotLabel(1, 2));
    QRadioButton *option = d->option(form2::slotOption(1, 2));
    QTest::mousePress(paris, Qt::LeftButton);
    QVERIFY(option->isDown());
    QMouseEvent off(QEvent::MouseMove, QPointF(-30, 5), paris->mapToGlobal(QPointF(-30, 5)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(paris, &off);
    QVERIFY(!option->isDown());
    QTest::mouseRelease(paris, Qt::LeftButton, {}, QPoint(-30, 5));
    QVERIFY(!option->isChecked());
    QCOMPARE(stored(keys::slotChoice(1)), u"1"_s);
    QCOMPARE(nameBox(1), u"ロンドン"_s);
    // The pointer over the caption is the circle's.
    QCOMPARE(paris->cursor().shape(), option->cursor().shape());
}

void TestDialogLayout::captionShowsItsOptionsFocus()
{
    writeFirstRunDefaults();
    m_store->write(keys::orvanta(), keys::captionClicks(), u"true"_s);
    CityDialog *d = opened();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QLabel *london = d->label(form2::slotLabel(1, 1));
    d->option(form2::slotOption(2, 1))->setFocus(Qt::MouseFocusReason);
    const QImage unfocused = london->grab().toImage();
    // Reached by the keyboard, as the style shows focus: the frame goes round the caption,
    // and off it with the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), d->option(form2::slotOption(1, 1)));
    QVERIFY(london->grab().toImage() != unfocused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(london->grab().toImage(), unfocused);
}

QTEST_MAIN(TestDialogLayout)
#include "tst_dialog_layout.moc"
