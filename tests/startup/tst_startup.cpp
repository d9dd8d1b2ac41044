// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "first_run_dialog.h"
#include "first_run_layout.h"
#include "japanese_fonts.h"
#include "project_facts.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "splash_layout.h"
#include "splash_window.h"

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

using namespace orvanta;
using namespace Qt::StringLiterals;

// Checks what a user meets at the start: the first-run dialog and the settings it stores, the
// splash window and the route it takes from the stored flag, and the drawn icons. Each test works
// on a SettingsStore in a temporary folder, which init() makes anew and cleanup() takes down, so
// no stored value passes from one test to the next. The _data slots fill a table, and Qt Test runs
// the slot of the same name once for each row. Windows that delete themselves on close need their
// posted deletions delivered before the store goes.
Q_DECLARE_METATYPE(orvanta::Route)

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, and a failure here keeps them from running. init()
    // and cleanup() run around each test, and around each row of a table-driven one.
    void initTestCase();
    void init();
    void cleanup();

    void firstRunWindow();
    void firstRunControls_data();
    void firstRunControls();
    void confirmWritesDefaultsThenAsksForMainWindow();
    void confirmReplacesAnEarlierConfiguration();
    void closingFirstRunWritesNothing();

    void splashWindow();
    void splashLabels_data();
    void splashLabels();
    void splashLogo();
    void route_data();
    void route();
    void splashClosesAfterRouting();
    void clickOnFrameClosesButLabelsDoNot();

    void everyShownTextHasAnAccessibleName();
    void iconsAreDrawnOncePerRun();
    void iconsAreDrawnAtTheSizeShown_data();
    void iconsAreDrawnAtTheSizeShown();

private:
    // Declared before the store, so that members destroyed in reverse order let the folder outlive
    // the store that was made while the configuration path pointed at it.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
};

void TestStartup::initTestCase()
{
    // The label tests look for "IPA" in the family really used and measure text with it, so
    // without such a font they would fail one by one for a reason that has nothing to do with the
    // windows.
    QVERIFY2(!installJapaneseFonts().isEmpty(), "a Japanese Gothic face must be installed");
}

void TestStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // Set before the store is built, so that a configuration path looked up during construction
    // already leads to the temporary folder and not to the user's own settings.
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_store = std::make_unique<SettingsStore>(keys::application());
}

void TestStartup::cleanup()
{
    // A closed dialog with WA_DeleteOnClose is only queued for deletion, and no event loop runs
    // here to carry it out. It was given a reference to *m_store, so it has to be gone before the
    // store is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_store.reset();
    m_home.reset();
}

void TestStartup::firstRunWindow()
{
    FirstRunDialog dialog(*m_store);
    dialog.present();
    QCOMPARE(dialog.objectName(), u"Form3"_s);
    QCOMPARE(dialog.windowTitle(), u"初期設定"_s);
    QCOMPARE(dialog.size(), QSize(249, 147));
    QVERIFY(
        !(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(dialog.parentWidget(), nullptr);
    QVERIFY(!dialog.isModal());
    // Because of this attribute, the tests that close the dialog and then deliver deferred
    // deletions create it with new.
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    // The city dialog's globe: sea where the main window's icon has its red band.
    const QImage icon = dialog.windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.pixelColor(16, 12), artwork::kSea);
    // "OK" is the one control that takes the keyboard, and Enter presses it.
    QVERIFY(dialog.okButton()->isDefault());
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog.okButton())->text(QAccessible::Name),
             u"OK"_s);
}

void TestStartup::firstRunControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QPoint>("topLeft"); // pixels: the design's twips / 15
    QTest::addColumn<QSize>("size");     // empty: sized to the text
    QTest::addColumn<QString>("text");
    // The frame leaves 8 pixels at the right and 10 below in the 249 by 147 window: 8 + 233 + 8 =
    // 249 and 0 + 137 + 10 = 147.
    QTest::newRow("Frame1") << u"Frame1"_s << u"Form3"_s << QPoint(8, 0) << QSize(233, 137)
                            << u""_s;
    QTest::newRow("Label1") << u"Label1"_s << u"Frame1"_s << QPoint(8, 40) << QSize()
                            << u"Orvantaの初期設定をします"_s;
    QTest::newRow("Command1") << u"Command1"_s << u"Frame1"_s << QPoint(64, 80) << QSize(97, 25)
                              << u"OK"_s;
}

void TestStartup::firstRunControls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    FirstRunDialog dialog(*m_store);
    auto *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->pos(), topLeft);
    // A default QSize is -1 by -1 and so not valid, which skips the fixed size for Label1; its
    // width is checked against its text below.
    if (size.isValid())
        QCOMPARE(widget->size(), size);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().pointSizeF(), 11.25);
        QVERIFY(!label->font().bold());
        QVERIFY(QFontInfo(label->font()).family().contains(u"IPA"_s));
        // Sized to its text, so the whole text shows, inside the frame.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        // right() is the last column the label covers, x + width - 1, so it must stay strictly
        // below the parent's width.
        QVERIFY(label->geometry().right() < widget->parentWidget()->width());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        QCOMPARE(box->title(), text);
    }
}

void TestStartup::confirmWritesDefaultsThenAsksForMainWindow()
{
    // The table's order: slots, flag, map 1, popups, clock zone offset and name.
    QStringList order;
    for (const SettingEntry &entry : firstRunDefaults())
        order << entry.key + u'=' + entry.value;
    // Sixteen entries, written out by hand, so that a change to the table of defaults shows up
    // here and does not simply pass through the comparison with the stored values below.
    QCOMPARE(order, QStringList({u"tiiki1=1"_s, u"tiiki2=1"_s, u"tiiki3=1"_s, u"tiiki4=1"_s,
                                 u"tiiki5=1"_s, u"tiiki6=1"_s, u"tiiki7=1"_s, u"tiiki8=1"_s,
                                 u"tiiki9=1"_s, u"option47=true"_s, u"option48=true"_s, u"pop1=2"_s,
                                 u"pop2=2"_s, u"pop3=2"_s, u"text19=9"_s, u"text20=東京"_s}));

    auto *dialog = new FirstRunDialog(*m_store);
    // Turns null when the dialog is destroyed, so the test can tell a deleted dialog from one that
    // is merely hidden.
    QPointer<FirstRunDialog> alive(dialog);
    dialog->present();
    // When the main window is asked for, everything is stored and the dialog still open.
    QStringList seen;
    bool openWhenAsked = false;
    // The lambda holds the test's locals by reference. That holds good because the dialog, and the
    // connection with it, is destroyed further down while they are still in scope.
    connect(dialog, &FirstRunDialog::confirmed, this, [&] {
        openWhenAsked = dialog->isVisible();
        for (const SettingEntry &entry : firstRunDefaults())
            seen << entry.key + u'=' + m_store->read(entry.section, entry.key);
    });
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // Holds only if the signal came exactly once and after the last write: a second signal would
    // give 32 entries, an early one would give values not yet stored.
    QCOMPARE(seen, order);
    QVERIFY(openWhenAsked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alive);
    // Nothing else is written: no placement, no custom cities, no other map flag.
    QCOMPARE(m_store->read(keys::position(), keys::left()), QString());
    QCOMPARE(m_store->read(keys::time(), keys::mapFlag(2)), QString());
    QCOMPARE(m_store->read(keys::time(), keys::slotOffset(1)), QString());

    // A second store object for the same application has to find the value too, so it cannot have
    // stayed inside m_store alone.
    SettingsStore reread(keys::application());
    QCOMPARE(reread.read(keys::time(), keys::clockZoneName()), u"東京"_s);
}

void TestStartup::confirmReplacesAnEarlierConfiguration()
{
    // Two of these keys are among the defaults and two are not. The choice goes from 5 to 1 and
    // the clock offset from 1 to 9, while the slot's own offset and the map flag stay as written.
    m_store->write(keys::time(), keys::slotChoice(3), u"5"_s);
    m_store->write(keys::time(), keys::slotOffset(3), u"5.5"_s);
    m_store->write(keys::time(), keys::mapFlag(3), u"true"_s);
    m_store->write(keys::time(), keys::clockZoneOffset(), u"1"_s);
    // On the stack although it deletes itself on close: the destructor drops a deletion still
    // queued at the end of the scope. Delivering deferred deletions in this test would delete an
    // object that new did not make.
    FirstRunDialog dialog(*m_store);
    dialog.okButton()->click();
    QCOMPARE(m_store->read(keys::time(), keys::slotChoice(3)), u"1"_s);
    QCOMPARE(m_store->read(keys::time(), keys::clockZoneOffset()), u"9"_s);
    // Kept: the restore and the dialog decide what they mean.
    QCOMPARE(m_store->read(keys::time(), keys::slotOffset(3)), u"5.5"_s);
    QCOMPARE(m_store->read(keys::time(), keys::mapFlag(3)), u"true"_s);
}

void TestStartup::closingFirstRunWritesNothing()
{
    auto *dialog = new FirstRunDialog(*m_store);
    QSignalSpy confirmed(dialog, &FirstRunDialog::confirmed);
    dialog->present();
    QVERIFY(dialog->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(confirmed.count(), 0);
    // The file must be absent altogether, so building the store and the dialog, and presenting it,
    // may not create one either.
    QVERIFY(!QFile::exists(m_store->filePath()));
    QCOMPARE(m_store->read(keys::time(), keys::firstRunDone()), QString());
}

void TestStartup::splashWindow()
{
    SplashWindow splash(*m_store);
    QCOMPARE(splash.objectName(), u"frmSplash"_s);
    QCOMPARE(splash.windowTitle(), QString());
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    // The client area inside the fixed border, and a border that cannot be resized.
    QCOMPARE(splash.contentsRect().size(), QSize(454, 250));
    QCOMPARE(splash.minimumSize(), splash.maximumSize());
    // geometry() counts from the window's outer corner, border included; taking off the contents'
    // corner gives client coordinates. With a border of 1 pixel, a frame at (9, 1) becomes (8, 0).
    QCOMPARE(splash.frame()->geometry().translated(-splash.contentsRect().topLeft()),
             QRect(8, 0, 440, 246));
    QCOMPARE(splash.frame()->title(), QString());
    // Keys reach the window itself; nothing inside takes the focus.
    QVERIFY(splash.focusPolicy() & Qt::TabFocus);
    for (const QWidget *child : splash.findChildren<QWidget *>())
        QCOMPARE(child->focusPolicy() & Qt::TabFocus, 0);

    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QRect screen = splash.screen()->geometry();
    // One pixel of slack, as centres are whole pixels. On a screen 1920 wide the centre is 959; a
    // window 455 wide placed at 733 covers 733 to 1187 and has its centre at 960.
    QVERIFY2(qAbs(splash.frameGeometry().center().x() - screen.center().x()) <= 1 &&
                 qAbs(splash.frameGeometry().center().y() - screen.center().y()) <= 1,
             qPrintable(u"%1,%2 on %3x%4"_s.arg(splash.x())
                            .arg(splash.y())
                            .arg(screen.width())
                            .arg(screen.height())));
}

void TestStartup::splashLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("text");
    QTest::newRow("lblProductName")
        << u"lblProductName"_s << QPoint(112, 32) << 36.0 << false << u"Orvanta"_s;
    // The macro cannot carry a suffix itself, so the empty literal brings the _s. Adjacent
    // literals join into one, which takes the u of the first and the suffix of the last.
    QTest::newRow("lblVersion") << u"lblVersion"_s << QPoint(184, 96) << 27.75 << false
                                << u"Ver" ORVANTA_VERSION ""_s;
    QTest::newRow("Label1") << u"Label1"_s << QPoint(112, 152) << 20.25 << true << QString();
    QTest::newRow("lblCompany") << u"lblCompany"_s << QPoint(160, 200) << 21.75 << true
                                << QString();
}

void TestStartup::splashLabels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(double, pointSize);
    QFETCH(bool, italic);
    QFETCH(QString, text);
    SplashWindow splash(*m_store);
    auto *label = splash.frame()->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->pos(), topLeft);
    // A row that gives no text leaves the wording open; the label must still show something other
    // than spaces.
    if (!text.isEmpty())
        QCOMPARE(label->text(), text);
    QVERIFY(!label->text().trimmed().isEmpty());
    // Exactly three leading spaces. at(3) is within range because the text starts with three
    // spaces and, by the check above, also holds a character that is not a space.
    if (name == u"lblCompany")
        QVERIFY(label->text().startsWith(u"   "_s) && label->text().at(3) != u' ');
    QCOMPARE(label->font().pointSizeF(), pointSize);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().italic(), italic);
    QVERIFY(QFontInfo(label->font()).family().contains(u"IPA"_s));
    // Sized to its text, and all of it inside the frame.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    QVERIFY(splash.frame()->contentsRect().contains(label->geometry()));
}

void TestStartup::splashLogo()
{
    SplashWindow splash(*m_store);
    auto *logo = splash.frame()->findChild<QLabel *>(u"imgLogo"_s);
    QVERIFY(logo);
    QCOMPARE(logo->geometry(), QRect(16, 72, 105, 103));
    const QImage picture = logo->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(105, 103)); // stretched, drawn at that size
    // A 16-colour picture crossed by a magenta band.
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    // Smoothing, in the drawing or in a later stretch, would mix neighbouring colours and soon
    // pass 16.
    QVERIFY(colours.size() <= 16);
    QCOMPARE(picture.pixelColor(4, 40), artwork::kLogoBand);

    // At twice the pixels on a 2x screen, rather than blown up.
    const QPixmap sharp = artwork::splashLogo(QSize(105, 103), 2.0);
    // size() counts device pixels, 105 x 2 = 210 and 103 x 2 = 206; dividing by the ratio gives
    // back the size in the layout.
    QCOMPARE(sharp.size(), QSize(210, 206));
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(105, 103));
}

void TestStartup::route_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<Route>("route");
    QTest::newRow("absent") << QString() << Route::FirstRun;
    QTest::newRow("true") << u"true"_s << Route::MainWindow;
    QTest::newRow("TRUE") << u"TRUE"_s << Route::MainWindow;
    QTest::newRow("false") << u"false"_s << Route::Nothing;
    QTest::newRow("False") << u"False"_s << Route::Nothing;
    // Anything else is no finished set-up: the user gets the dialog, not nothing.
    QTest::newRow("yes") << u"yes"_s << Route::FirstRun;
    QTest::newRow("1") << u"1"_s << Route::FirstRun;
    QTest::newRow("spaced") << u" true"_s << Route::FirstRun;
    // "false" only by Unicode case folding: no finished set-up either.
    QTest::newRow("long s") << u"fal\u017Fe"_s << Route::FirstRun;
}

void TestStartup::route()
{
    // As the splash reads it: the stored text through the settings' reading of the flag.
    QFETCH(QString, flag);
    QFETCH(Route, route);
    m_store->write(keys::time(), keys::firstRunDone(), flag);
    // Settings is built after the write, so its reading starts from the stored text. Case does not
    // matter but spaces do: "TRUE" leads to the main window, " true" to the first-run dialog.
    QCOMPARE(routeFor(Settings(*m_store).readings().firstRunDone), route);
}

void TestStartup::splashClosesAfterRouting()
{
    m_store->write(keys::time(), keys::firstRunDone(), u"true"_s);
    // Each route as the splash takes it, and whether the splash was on the screen then.
    QStringList taken;
    const auto take = [&taken](const QString &route, const QWidget &splash) {
        taken << route + (splash.isVisible() ? u", shown"_s : u", closed"_s);
    };
    // The callbacks refer to splash inside its own initialiser, so they may run only once the
    // constructor has returned.
    SplashWindow splash(*m_store,
                        {[&] { take(u"wait"_s, splash); }, [&] { take(u"first run"_s, splash); },
                         [&] { take(u"main window"_s, splash); }});
    // Nothing here calls show(): paintAndRoute() itself puts the splash on the screen, runs the
    // callbacks and closes it, all before it returns.
    splash.paintAndRoute();
    // The wait's work first, then the main window loaded while the splash is still shown.
    QCOMPARE(taken, QStringList({u"wait, shown"_s, u"main window, shown"_s}));
    QVERIFY(!splash.isVisible());
}

void TestStartup::clickOnFrameClosesButLabelsDoNot()
{
    SplashWindow splash(*m_store);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // A plain QLabel ignores a click, and Qt then hands it to the parent, here the frame. The
    // splash has to tell such a click from one on the frame itself.
    QTest::mouseClick(splash.frame()->findChild<QLabel *>(u"lblProductName"_s), Qt::LeftButton);
    QTest::mouseClick(splash.frame()->findChild<QLabel *>(u"imgLogo"_s), Qt::LeftButton);
    QVERIFY(splash.isVisible());
    // The point is in the frame's coordinates and clear of the labels, which start at x = 16 and y
    // = 32 or beyond. Without a point the click would go to the frame's centre, where a label may
    // lie.
    QTest::mouseClick(splash.frame(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!splash.isVisible());
}

void TestStartup::everyShownTextHasAnAccessibleName()
{
    FirstRunDialog dialog(*m_store);
    SplashWindow splash(*m_store);
    for (const QWidget *window :
         {static_cast<QWidget *>(&dialog), static_cast<QWidget *>(&splash)}) {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            if (!qobject_cast<QLabel *>(control) && !qobject_cast<QPushButton *>(control))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
            QVERIFY(a);
            // A label with text can offer that as its name; imgLogo shows only a picture, so it
            // needs a name set for it.
            QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(control->objectName()));
        }
    }
}

void TestStartup::iconsAreDrawnOncePerRun()
{
    // One icon per run: each dialog opening used to draw its own and memory crept up.
    QCOMPARE(artwork::dialogIcon().cacheKey(), artwork::dialogIcon().cacheKey());
    QCOMPARE(artwork::programIcon().cacheKey(), artwork::programIcon().cacheKey());
    QVERIFY(artwork::programIcon().cacheKey() != artwork::dialogIcon().cacheKey());
    const QPixmap first = artwork::dialogIcon().pixmap(32, 32);
    QCOMPARE(artwork::dialogIcon().pixmap(32, 32).cacheKey(), first.cacheKey());
    FirstRunDialog a(*m_store), b(*m_store);
    QCOMPARE(a.windowIcon().cacheKey(), b.windowIcon().cacheKey());
}

void TestStartup::iconsAreDrawnAtTheSizeShown_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("64") << 64 << 1.0;
    // Comes to 64 pixels, like the first row, but has to match the drawing made for side 32 at
    // scale 2.
    QTest::newRow("32 at 2x") << 32 << 2.0;
    QTest::newRow("256") << 256 << 1.0;
}

void TestStartup::iconsAreDrawnAtTheSizeShown()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    const QPixmap shown = artwork::programIcon().pixmap(QSize(side, side), ratio);
    const int pixels = qRound(side * ratio);
    // A QIcon made of pixmaps does not enlarge them, so 256 pixels come out only if the icon holds
    // a picture that large.
    QCOMPARE(shown.size(), QSize(pixels, pixels));
    // Not the 32-pixel picture blown up, but the drawing made for this size.
    const QImage blownUp = artwork::programIconImage(32, 1)
                               .scaled(pixels, pixels)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Images of different formats compare as unequal, so both are brought to one format first;
    // otherwise this check would pass without looking at a pixel.
    QVERIFY(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) != blownUp);
    QImage drawn = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(1.0);
    // int() cuts off a fraction, so the table may hold whole ratios only: 1.5 would ask for scale
    // 1 and compare pictures of different sizes.
    QCOMPARE(drawn, artwork::programIconImage(side, int(ratio))
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A taskbar's sizes are offered, up to 64 px at 2x, so a window manager need not scale.
    QVERIFY(artwork::programIcon().availableSizes().contains(QSize(128, 128)));
}

// Supplies a main() that sets up the application object these widgets need. The moc file is
// included below it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
