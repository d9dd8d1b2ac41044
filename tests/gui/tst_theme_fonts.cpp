// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The four windows under the platform themes our users run, each with a large or fixed-pitch
// font chosen in it: every control keeps the design's font and shows its caption whole, and
// the theme's colours still reach the windows. A theme is chosen when the application starts,
// so each one is tried in a fresh run of this program.

#include "clock.h"
#include "first_run_dialog.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "settings.h"
#include "settings_store.h"
#include "splash_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

constexpr char kReport[] = "--report-windows";
// qt6ct's settings that the child writes once its windows are up.
constexpr char kLaterSettings[] = "THEME_FONTS_LATER_QT6CT";

using Files = QMap<QString, QByteArray>;  // path in the configuration folder: contents
using Variables = QMap<QString, QString>; // environment

constexpr int kThemePoints = 14; // the theme's general font, whichever face
// The colour scheme that qt6ct ships, and its window colour (the eleventh of its list).
const QString kDarkScheme = u"/usr/share/qt6ct/colors/darker.conf"_s;

// ---- The child's side ----

// How far a control's caption reaches (from its left edge) and how much room it has: its own
// width, or less where another control starts to its right on the same line or where its
// frame ends.
struct Reach
{
    QString text;
    int end = 0;
    int room = 0;
};

int roomBeside(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    int room = std::min(w->width(), parent->contentsRect().right() + 1 - w->x());
    for (const QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == w || other->isHidden() || other->x() <= w->x())
            continue;
        const bool sameLine =
            other->y() < w->geometry().bottom() && w->y() < other->geometry().bottom();
        if (sameLine)
            room = std::min(room, other->x() - w->x());
    }
    return room;
}

std::optional<Reach> reachOf(QWidget *w)
{
    const QFontMetrics metrics = w->fontMetrics();
    QStyle *style = w->style();
    if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, w);
        return Reach{button->text(), contents.left() + metrics.horizontalAdvance(button->text()),
                     std::min(contents.right() + 1, roomBeside(w))};
    }
    if (auto *option = qobject_cast<QAbstractButton *>(w)) {
        if (option->text().isEmpty()) // the caption is a label beside it
            return std::nullopt;
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(option);
        buttonOption.text = option->text();
        const QRect contents =
            style->subElementRect(QStyle::SE_RadioButtonContents, &buttonOption, w);
        return Reach{option->text(), contents.left() + metrics.horizontalAdvance(option->text()),
                     roomBeside(w)};
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().isEmpty())
            return std::nullopt;
        const int indent = std::max(label->indent(), 0);
        return Reach{label->text(),
                     label->contentsRect().left() + indent +
                         metrics.horizontalAdvance(label->text()),
                     std::min(label->contentsRect().right() + 1, roomBeside(w))};
    }
    if (auto *box = qobject_cast<QLineEdit *>(w)) {
        if (box->text().isEmpty())
            return std::nullopt;
        QStyleOptionFrame option;
        option.initFrom(box);
        option.rect = box->rect();
        option.lineWidth = box->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        // The line edit keeps two pixels of its own on either side of the text.
        const QRect contents =
            style->subElementRect(QStyle::SE_LineEditContents, &option, w).adjusted(2, 0, -2, 0);
        const int text = metrics.horizontalAdvance(box->text());
        return Reach{box->text(), contents.left() + text,
                     std::min(contents.right() + 1, roomBeside(w))};
    }
    if (auto *frame = qobject_cast<QGroupBox *>(w)) {
        if (frame->title().isEmpty())
            return std::nullopt;
        return Reach{frame->title(), metrics.horizontalAdvance(frame->title()), frame->width()};
    }
    return std::nullopt;
}

// One line per control that shows a caption: window/control, the caption, the font the control
// draws with (face, points, weight, slant), and whether the caption fits.
void reportWindow(QTextStream &out, QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(window))
            continue;
        const std::optional<Reach> reach = reachOf(w);
        if (!reach)
            continue;
        const QFontInfo font(w->font());
        out << window->objectName() << '/' << w->objectName() << '\t' << reach->text << '\t'
            << font.family() << '\t' << font.pointSizeF() << '\t' << font.weight() << '\t'
            << font.italic() << '\t' << (reach->end <= reach->room ? "fits" : "cut") << '\t'
            << reach->end << '/' << reach->room << '\n';
    }
}

int reportWindows(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString face = installJapaneseFonts();
    SettingsStore store(u"ORVA"_s);
    Settings(store).writeFirstRunDefaults();
    SystemClock clock;

    SplashWindow splash(store);
    splash.show();
    FirstRunDialog firstRun(store);
    firstRun.show();
    MainWindow main(store, clock);
    main.load();
    main.tick();
    // "設定": the dialog opens as the user sees it, the computer's clock (UTC) beside a clock
    // zone of 9.
    main.findChild<QPushButton *>(u"Command2"_s)->click();
    QWidget *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"Form2"_s && w->isVisible())
            dialog = w;
    }
    if (!dialog)
        return 2;
    // A theme may set its font and colours once the event loop runs (qt6ct does).
    QTest::qWait(200);
    // The user chooses another font in qt6ct while the program runs: qt6ct reads its settings
    // again some seconds after they change.
    if (const QByteArray later = qgetenv(kLaterSettings); !later.isEmpty()) {
        const QFont before = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // Replaced, as qt6ct's own dialog saves it: qt6ct watches the folder.
        QSaveFile file(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + u"/qt6ct/qt6ct.conf"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(later) < 0 || !file.commit())
            return 3;
        if (!QTest::qWaitFor(
                [&] { return QFontDatabase::systemFont(QFontDatabase::GeneralFont) != before; },
                30000))
            return 4;
        QTest::qWait(200);
    }

    QTextStream out(stdout);
    const QFont themeFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    out << "face\t" << face << '\n'
        << "theme\t" << themeFont.family() << '\t' << themeFont.pointSizeF() << '\n'
        << "window colour\t" << dialog->palette().color(QPalette::Window).name(QColor::HexArgb)
        << '\n';
    for (QWidget *window : {static_cast<QWidget *>(&splash), static_cast<QWidget *>(&firstRun),
                            static_cast<QWidget *>(&main), dialog})
        reportWindow(out, window);
    out.flush();
    return 0;
}

// ---- The test's side ----

struct Report
{
    QString face;
    QString themeFamily;
    double themePoints = 0;
    QString windowColour;
    QMap<QString, QStringList> controls; // window/control: caption, face, points, weight,
                                         // italic, fits, reach
};

void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Runs the windows under `theme` ("" for none), with the files given written into a fresh
// configuration folder first.
Report runUnder(const QString &theme, const Files &files, const Variables &variables = {})
{
    Report report;
    QTemporaryDir config;
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(config.filePath(it.key()), it.value());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, config.path());
    env.insert(u"TZ"_s, u"UTC"_s);
    env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
    env.remove(u"QT_QPA_PLATFORMTHEME"_s);
    env.remove(u"QT_STYLE_OVERRIDE"_s);
    if (!theme.isEmpty())
        env.insert(u"QT_QPA_PLATFORMTHEME"_s, theme);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        env.insert(it.key(), it.value());

    QString program = QCoreApplication::applicationFilePath();
    QStringList arguments{QString::fromLatin1(kReport)};
    // On a display of its own, made and removed by xvfb-run.
    if (env.value(u"QT_QPA_PLATFORM"_s) == u"xcb"_s) {
        arguments.prepend(program);
        arguments = QStringList{u"-a"_s, u"-s"_s, u"-screen 0 1600x1200x24"_s} + arguments;
        program = u"xvfb-run"_s;
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, arguments);
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning("%s", child.readAllStandardError().constData());
        return report;
    }
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QStringList fields = line.split(u'\t');
        const QString key = fields.takeFirst();
        if (key == u"face"_s) {
            report.face = fields.value(0);
        } else if (key == u"theme"_s) {
            report.themeFamily = fields.value(0);
            report.themePoints = fields.value(1).toDouble();
        } else if (key == u"window colour"_s) {
            report.windowColour = fields.value(0);
        } else {
            report.controls.insert(key, fields);
        }
    }
    return report;
}

QByteArray qt6ctSettings(const QString &general, bool dark)
{
    QByteArray text = "[Appearance]\nstyle=Fusion\n";
    text += dark ? "custom_palette=true\ncolor_scheme_path=" + kDarkScheme.toUtf8() + '\n'
                 : "custom_palette=false\n";
    text += "[Fonts]\ngeneral=\"" + general.toUtf8() + "\"\nfixed=\"" + general.toUtf8() + "\"\n";
    return text;
}

QString schemeWindowColour()
{
    QFile file(kDarkScheme);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("active_colors="))
            return QString::fromLatin1(line.mid(14)).split(u',').value(10).trimmed();
    }
    return {};
}

} // namespace

class TestThemeFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designFontUnderTheme_data();
    void designFontUnderTheme();

private:
    Report m_plain;
};

void TestThemeFonts::initTestCase()
{
    m_plain = runUnder(QString(), {});
    QVERIFY(!m_plain.face.isEmpty());
    // Every caption shows in the design's face on the machine's own font.
    QVERIFY2(m_plain.controls.size() > 80, qPrintable(QString::number(m_plain.controls.size())));
    QStringList faults;
    for (auto it = m_plain.controls.begin(); it != m_plain.controls.end(); ++it) {
        if (it.value().value(5) != u"fits"_s || it.value().value(1) != m_plain.face)
            faults << it.key() + u": "_s + it.value().join(u' ');
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestThemeFonts::designFontUnderTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("themeFace");
    QTest::addColumn<Files>("files");
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<bool>("dark");

    // qt6ct 0.7 keeps QFont::toString() forms, with a weight of 400 for regular.
    const QString large = u"IPAPGothic,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"_s;
    const QString fixed = u"IPAGothic,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"_s;
    QTest::newRow("qt6ct, large") << u"qt6ct"_s << u"IPAPGothic"_s
                                  << Files{{u"qt6ct/qt6ct.conf"_s, qt6ctSettings(large, false)}}
                                  << Variables{} << false;
    QTest::newRow("qt6ct, fixed pitch, dark colours")
        << u"qt6ct"_s << u"IPAGothic"_s
        << Files{{u"qt6ct/qt6ct.conf"_s, qt6ctSettings(fixed, true)}} << Variables{} << true;
    QTest::newRow("qt6ct, font changed while running")
        << u"qt6ct"_s << u"IPAGothic"_s
        << Files{{u"qt6ct/qt6ct.conf"_s,
                  qt6ctSettings(u"IPAPGothic,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"_s, false)}}
        << Variables{{QString::fromLatin1(kLaterSettings),
                      QString::fromUtf8(qt6ctSettings(fixed, false))}}
        << false;
    // Qt's own KDE theme, which reads kdeglobals in a KDE session (Debian's Plasma
    // integration is for Qt 5 only). Like GTK's, only the X11 platform offers it.
    QTest::newRow("KDE")
        << u"kde"_s << u"IPAGothic"_s
        << Files{{u"kdeglobals"_s,
                  "[General]\nfont=IPAGothic,14,-1,5,50,0,0,0,0,0\n"
                  "fixed=IPAGothic,14,-1,5,50,0,0,0,0,0\nmenuFont=IPAGothic,14,-1,5,50,0,0,0,0,0\n"
                  "toolBarFont=IPAGothic,14,-1,5,50,0,0,0,0,0\n"}}
        << Variables{{u"KDE_SESSION_VERSION"_s, u"5"_s}, {u"QT_QPA_PLATFORM"_s, u"xcb"_s}} << false;
    QTest::newRow("GTK") << u"gtk3"_s << u"IPAGothic"_s
                         << Files{{u"gtk-3.0/settings.ini"_s,
                                   "[Settings]\ngtk-font-name=IPAGothic 14\n"}}
                         << Variables{{u"QT_QPA_PLATFORM"_s, u"xcb"_s}} << false;
}

void TestThemeFonts::designFontUnderTheme()
{
    QFETCH(QString, theme);
    QFETCH(QString, themeFace);
    QFETCH(Files, files);
    QFETCH(Variables, variables);
    QFETCH(bool, dark);

    const Report themed = runUnder(theme, files, variables);
    QCOMPARE(themed.face, m_plain.face);
    // The theme is in force, with its own font: else this run would prove nothing.
    QCOMPARE(themed.themeFamily, themeFace);
    QCOMPARE(themed.themePoints, double(kThemePoints));

    // The same controls, each in the design's font, its caption whole.
    QCOMPARE(themed.controls.keys(), m_plain.controls.keys());
    QStringList faults;
    for (auto it = themed.controls.begin(); it != themed.controls.end(); ++it) {
        const QStringList &plain = m_plain.controls[it.key()];
        // Face, points, weight and slant as without the theme.
        if (it.value().value(5) != u"fits"_s || it.value().mid(1, 4) != plain.mid(1, 4))
            faults << it.key() + u": "_s + it.value().join(u' ') + u" against "_s +
                          plain.join(u' ');
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // The theme's colours still reach the windows.
    if (dark)
        QCOMPARE(themed.windowColour, schemeWindowColour());
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[argc - 1], kReport) == 0)
        return reportWindows(argc, argv);
    QApplication app(argc, argv);
    TestThemeFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_theme_fonts.moc"
