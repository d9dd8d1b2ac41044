// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The real program's command line, with and without a display, and the toolkit's own texts.

#include "program_fixture.h"

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

// Starts the built program as a child process for each row of arguments, platform and display, and
// checks its exit status, its output and that it leaves no files behind. The toolkit test instead
// works inside the test process: it loads Qt's translation and reads the texts of widgets made
// under it. Both run between the fixture's start and stop, so a program object on its own scratch
// store exists beside the child.
class TestCommandLine : public QObject, protected ProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { initProgramTests(); }
    // Qt Test calls this and cleanup() around each data row too, so no row sees the store of the
    // one before.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void toolkitTextsInJapanese();
};

void TestCommandLine::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; DISPLAY and WAYLAND_DISPLAY unset
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{u"--help"_s} << QString() << QString() << 0
                            << u"--new-window"_s << QString();
    // Expects status 0 and nothing on stderr, so help has to be answered before the platform is
    // needed.
    QTest::newRow("-h, with a platform that cannot start")
        << QStringList{u"-h"_s} << u"xcb"_s << QString() << 0 << u"--version"_s << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << QString() << QString() << 0
                               << u"orvanta " ORVANTA_VERSION "\n"_s << QString();
    QTest::newRow("no display") << QStringList() << QString() << QString() << 1 << QString()
                                << u"orvanta: cannot open a display: DISPLAY is not set\n"_s;
    QTest::newRow("a display that is not there")
        << QStringList() << u"xcb"_s << u":1023"_s << 1 << QString()
        << u"orvanta: cannot open the display \":1023\"\n"_s;
    // Offscreen needs no display, so the one complaint left is about the option.
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_s} << u"offscreen"_s << QString() << 1 << QString()
        << u"orvanta: Unknown option 'bogus'.\n"
           u"Try 'orvanta --help' for the options.\n"_s;
}

void TestCommandLine::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // One folder serves for settings and runtime, so a single listing at the end covers both. That
    // listing asks for QDir::System because Qt counts sockets as system files.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the tester's own display, and the "no display" row could
    // open it.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    if (!platform.isEmpty())
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty())
        env.insert(u"DISPLAY"_s, display);
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANTA_BINARY), arguments);
    // This also fails if the program could not be started.
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QCOMPARE(process.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    // A trailing newline in the row asks for the whole output, as for --version; otherwise a part
    // is enough, as "--new-window" within the help.
    if (out.endsWith(u'\n'))
        QCOMPARE(stdOut, out);
    else
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    // Compared whole, so even one extra warning from Qt fails the row.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    // Nothing was made: no settings file, no socket.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
}

// Under a Japanese locale Qt's own texts, the line edits' context menu among them, come in
// Japanese; under C there is nothing to load.
void TestCommandLine::toolkitTextsInJapanese()
{
    QTranslator none;
    QVERIFY(!loadToolkitTranslation(none, QLocale::c()));
    QTranslator japanese;
    QVERIFY2(loadToolkitTranslation(japanese, QLocale(QLocale::Japanese, QLocale::Japan)),
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&japanese);
    QLineEdit edit(u"ロンドン"_s);
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // The warning box's one button keeps its design caption.
    QMessageBox box(QMessageBox::Warning, u"ORVA"_s, emptyNameWarning(), QMessageBox::Ok);
    // Read while the translator is still installed, since the caption must hold under Japanese.
    const QString ok = box.button(QMessageBox::Ok)->text();
    QCoreApplication::removeTranslator(&japanese);
    QCOMPARE(ok, u"OK"_s);
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // The filter matches parts of a text, so a mnemonic or shortcut beside the word does no harm.
    QVERIFY2(texts.filter(u"コピー"_s).size() == 1, qPrintable(texts.join(u" | "_s)));
    QVERIFY2(texts.filter(u"Copy"_s).isEmpty() && texts.filter(u"Select All"_s).isEmpty(),
             qPrintable(texts.join(u" | "_s)));
}

// The widgets need a QApplication, which this macro makes.
QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
