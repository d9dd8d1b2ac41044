// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Every window on a screen of twice the usual density (run with QT_SCALE_FACTOR=2): the
// design's size in logical pixels, every text whole, and pictures drawn for the device
// pixels rather than blown up.

#include "artwork.h"
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "first_run_dialog.h"
#include "first_run_layout.h"
#include "frame_lines.h"
#include "japanese_fonts.h"
#include "line_edit_whole.h"
#include "main_window_layout.h"
#include "splash_layout.h"
#include "splash_window.h"
#include "twips.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

// initTestCase holds the application to this ratio, and the size checks multiply logical sizes by
// it: a widget of 400 x 300 has to give a picture of 800 x 600.
constexpr qreal kRatio = 2.0;

// What of `widget`'s text fails to show: empty when all of it shows.
QString cutText(QWidget *widget)
{
    // Gives the fault as text, or a null string when the text fits. Text exactly as wide as the
    // room passes: 50 px in 50 px is whole, 51 px is cut. The width is taken on one line, in the
    // widget's own font.
    const auto tooWide = [widget](const QString &text, int room) {
        const int width = widget->fontMetrics().horizontalAdvance(text);
        return width > room ? u"%1 \"%2\": %3 px of text in %4 px"_s.arg(widget->objectName(), text)
                                  .arg(width)
                                  .arg(room)
                            : QString();
    };
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // The one-line width says nothing about wrapped text, so a label that wraps is passed
        // over, as is one without text, such as a label that shows a picture.
        if (label->text().isEmpty() || label->wordWrap())
            return {};
        return tooWide(label->text(), label->contentsRect().width());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        // initFrom copies only what every widget has (rectangle, state, font metrics, direction),
        // so the text is set by hand. The style then says how much room the button leaves its
        // contents; on a radio button that is the part beside the indicator, hence the separate
        // element.
        option.initFrom(button);
        option.text = button->text();
        const auto element = qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
                                                                  : QStyle::SE_PushButtonContents;
        return tooWide(button->text(),
                       button->style()->subElementRect(element, &option, button).width());
    }
    // A line edit scrolls text that does not fit instead of clipping it at a fixed edge, so
    // lineEditShowsWhole decides here, not a comparison of widths.
    if (auto *box = qobject_cast<QLineEdit *>(widget)) {
        return lineEditShowsWhole(box)
                   ? QString()
                   : u"%1 \"%2\" scrolls"_s.arg(box->objectName(), box->displayText());
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        if (group->title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // Where the title lies depends on its alignment as well as its text, so the style needs
        // both to place the label. The title counts as whole only if that rectangle lies entirely
        // inside the box.
        option.textAlignment = group->alignment();
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        return group->rect().contains(title)
                   ? QString()
                   : u"%1 title \"%2\" leaves its box"_s.arg(group->objectName(), group->title());
    }
    // Any other kind of widget reports nothing. If it is a container, cutTexts still reaches its
    // children, because findChildren goes down through every level.
    return {};
}

QStringList cutTexts(QWidget *window)
{
    // Gathers every fault before the caller fails, so one run names all the cut texts of a window.
    QStringList cut;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Skips what is hidden inside the window, whether by itself or through a hidden parent,
        // without depending on the window itself being shown.
        if (!widget->isVisibleTo(window))
            continue;
        if (const QString what = cutText(widget); !what.isEmpty())
            cut << what;
    }
    return cut;
}

QSize designSize(int widthTwips, int heightTwips)
{
    return {twipsToPixels(widthTwips), twipsToPixels(heightTwips)};
}

} // namespace

// Each test row runs between init, which starts the fixture's main window, and cleanup, which
// takes everything down again. openWindow turns a form name into a shown window: the main window
// and the city dialog come from m_window, the splash and the first-run dialog are built on m_store
// and kept in m_other.
class TestScaling : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textCheckSeesScrolling_data();
    void textCheckSeesScrolling();
    void windows_data();
    void windows();
    void timeTextsShowWhole();
    void iconsDrawnForDevicePixels_data();
    void iconsDrawnForDevicePixels();
    void splashLogoDrawnForDevicePixels();
    void mapDrawnForDevicePixels();
    void dialogFrameLinesRunThroughTheCaptions();

private:
    // Opens the window named by `name` and gives it, shown and exposed.
    QWidget *openWindow(const QString &name);

    std::unique_ptr<QWidget> m_other; // the splash or the first-run dialog
};

void TestScaling::initTestCase()
{
    // A failure here keeps all the tests from running: at another ratio the expected pixel sizes
    // would be wrong. The fonts go in before the first window exists, since text widths depend on
    // them.
    QCOMPARE(qApp->devicePixelRatio(), kRatio);
    QVERIFY(!installJapaneseFonts().isEmpty());
}

void TestScaling::init()
{
    startWindow();
    writeFirstRunDefaults();
}

void TestScaling::cleanup()
{
    // The window in m_other was built with a reference to the fixture's store, so it goes before
    // the fixture is stopped.
    m_other.reset();
    stopWindow();
}

// The check itself, on a box that is a pixel too narrow and on one that is just wide enough.
void TestScaling::textCheckSeesScrolling_data()
{
    QTest::addColumn<int>("spare"); // pixels beyond the text's width
    QTest::addColumn<bool>("whole");
    // With no spare pixels the box is exactly as wide as its text, yet the text must count as cut:
    // a line edit keeps a small margin of its own inside its edges. Twelve more pixels cover that
    // margin.
    QTest::newRow("too narrow") << 0 << false;
    QTest::newRow("wide enough") << 12 << true;
}

void TestScaling::textCheckSeesScrolling()
{
    QFETCH(int, spare);
    QFETCH(bool, whole);
    QLineEdit box;
    // Without a frame, the spare pixels are not used up by a border.
    box.setFrame(false);
    box.setAlignment(Qt::AlignCenter);
    box.setText(u"18日 05:04"_s);
    box.resize(box.fontMetrics().horizontalAdvance(box.text()) + spare, 24);
    box.show();
    QCOMPARE(lineEditShowsWhole(&box), whole);
}

QWidget *TestScaling::openWindow(const QString &name)
{
    QWidget *window = nullptr;
    if (name == u"Form1"_s) {
        m_window->load();
        window = m_window.get();
    } else if (name == u"Form2"_s) {
        m_window->cityDialog().open();
        window = m_window->cityDialog().builtView();
    } else if (name == u"Form3"_s) {
        m_other = std::make_unique<FirstRunDialog>(*m_store);
        window = m_other.get();
    } else {
        // Every name not matched above opens the splash, so a mistyped name does too; windows()
        // would notice, as it compares the object name with the one asked for.
        m_other = std::make_unique<SplashWindow>(*m_store);
        window = m_other.get();
    }
    window->show();
    m_window->tick();
    // Null when the window is not exposed within Qt's default wait, so callers verify the pointer
    // first.
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

void TestScaling::windows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("design"); // logical pixels
    QTest::newRow("main window") << u"Form1"_s
                                 << designSize(form1::kClientWidth, form1::kClientHeight);
    QTest::newRow("city dialog") << u"Form2"_s
                                 << designSize(form2::kClientWidth, form2::kClientHeight);
    QTest::newRow("first-run dialog")
        << u"Form3"_s << designSize(form3::kClientWidth, form3::kClientHeight);
    QTest::newRow("splash") << u"frmSplash"_s
                            << designSize(splash::kClientWidth, splash::kClientHeight);
}

// The design's size in logical pixels, so twice as many device pixels, and every caption,
// label and box text whole.
void TestScaling::windows()
{
    QFETCH(QString, name);
    QFETCH(QSize, design);
    QWidget *window = openWindow(name);
    QVERIFY(window);
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->devicePixelRatio(), kRatio);
    // The splash's raised border lies outside its design, as a window frame would.
    QCOMPARE(window->contentsRect().size(), design);
    QCOMPARE(window->grab().size(), window->size() * kRatio);
    const QStringList cut = cutTexts(window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

// Every digit in every place of each time form, in every box of that form.
void TestScaling::timeTextsShowWhole()
{
    m_window->load();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The zeros are placeholders for the digit under test; the other characters stay. AM and PM
    // are separate forms because their letters can differ in width.
    const QList<std::pair<QList<int>, QString>> forms = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, u"00日 00:00"_s},
        {{20, 23, 26}, u"00月00日(水)"_s},
        {{21, 24, 27}, u"AM 00:00:00"_s},
        {{21, 24, 27}, u"PM 00:00:00"_s},
    };
    QStringList cut;
    for (const auto &[numbers, pattern] : forms) {
        for (int n : numbers) {
            auto *box = m_window->findChild<QLineEdit *>(u"Text%1"_s.arg(n));
            QVERIFY(box);
            for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
                QString text = pattern;
                // Replaces every zero at once: for 8, "00日 00:00" becomes "88日 88:88". That is no
                // real time, but it puts the digit in every place, so the widest digit is tried
                // everywhere without running through all combinations.
                text.replace(u'0', QChar(digit));
                box->setText(text);
                if (!lineEditShowsWhole(box))
                    cut << u"Text%1 \"%2\""_s.arg(n).arg(text);
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

void TestScaling::iconsDrawnForDevicePixels_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QImage>("drawn32");
    QTest::addColumn<QImage>("drawn64");
    QTest::newRow("program icon") << artwork::programIcon() << artwork::programIconImage(32, 1)
                                  << artwork::programIconImage(32, 2);
    QTest::newRow("dialog icon") << artwork::dialogIcon() << artwork::globe(32, QColor())
                                 << artwork::globe(64, QColor());
}

// A 32-point icon on this screen is 64 device pixels drawn at 64, not 32 blown up; the
// window manager is offered 64 px too.
void TestScaling::iconsDrawnForDevicePixels()
{
    QFETCH(QIcon, icon);
    QFETCH(QImage, drawn32);
    QFETCH(QImage, drawn64);
    // The size asked for is in logical pixels; the icon multiplies it by the application's ratio,
    // so 32 x 32 comes back as 64 x 64.
    const QPixmap shown = icon.pixmap(QSize(32, 32));
    QCOMPARE(shown.devicePixelRatio(), kRatio);
    QCOMPARE(shown.size(), QSize(64, 64));
    const QImage drawn = drawn64.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage pixels = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The comparison of images takes in their ratio and format too, so both are brought into line
    // first and only the pixels can differ.
    pixels.setDevicePixelRatio(1);
    QCOMPARE(pixels, drawn);
    const QImage blownUp =
        drawn32.scaled(64, 64).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Shows that the comparison above means something: if the 64 px drawing equalled the enlarged
    // 32 px one, an icon that was merely blown up would pass as well.
    QVERIFY(drawn != blownUp);
    QVERIFY(icon.availableSizes().contains(QSize(64, 64)));
}

void TestScaling::splashLogoDrawnForDevicePixels()
{
    QWidget *splash = openWindow(u"frmSplash"_s);
    QVERIFY(splash);
    const auto *logo = splash->findChild<QLabel *>(u"imgLogo"_s);
    QVERIFY(logo);
    const QPixmap picture = logo->pixmap();
    QCOMPARE(picture.devicePixelRatio(), kRatio);
    // Twice the label's size at ratio 2 means the picture fills the label exactly: a label of 100
    // x 50 needs 200 x 100 pixels.
    QCOMPARE(picture.size(), logo->size() * kRatio);
    QCOMPARE(logo->size(),
             QSize(twipsToPixels(splash::kLogo.width), twipsToPixels(splash::kLogo.height)));
}

// The map comes from its 2x picture, laid out at the design's size.
void TestScaling::mapDrawnForDevicePixels()
{
    m_window->load();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QPixmap map = m_window->picture()->pixmap();
    // size() counts device pixels. Divided by the ratio of 2, 1730 x 1000 gives the 865 x 500
    // logical pixels checked below.
    QCOMPARE(map.size(), QSize(1730, 1000));
    QCOMPARE(map.devicePixelRatio(), kRatio);
    QCOMPARE(map.deviceIndependentSize().toSize(), QSize(865, 500));
}

void TestScaling::dialogFrameLinesRunThroughTheCaptions()
{
    QWidget *dialog = openWindow(u"Form2"_s);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // An empty string from frameLineFault means the frame is in order; the first frame with a
    // fault ends the test and is named in the message.
    for (QGroupBox *frame : dialog->findChildren<QGroupBox *>()) {
        const QString fault = frameLineFault(frame);
        QVERIFY2(fault.isEmpty(), qPrintable(u"%1: %2"_s.arg(frame->objectName(), fault)));
    }
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
