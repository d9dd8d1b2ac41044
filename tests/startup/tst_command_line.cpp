// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The real program's command line, with and without a display, and the toolkit's own texts.

#include "program_fixture.h"

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

// Two kinds of check share this class: the command-line test runs the built binary as a child
// process, once for each row of its table, and compares exit code and both output channels; the
// translation test runs inside the test process. QObject has to stay the first base, because moc
// requires it under multiple inheritance.
class TestCommandLine : public QObject, protected ProgramFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before everything else in the class.
    void initTestCase() { initProgramTests(); }
    // Called before each data row, not just before each test function, so every row of the table
    // goes through the fixture's start and stop.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void toolkitTextsInJapanese();
};

// Exit codes in the rows follow one scheme: 0 when the request was answered, 1 for a malformed
// command line or a display that cannot be opened, 2 when --at is well formed but its moment or
// city cannot be resolved. A failing row expects nothing on standard output, a successful one
// nothing on standard error.
void TestCommandLine::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("locale"); // the locale's variables; the others unset
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; DISPLAY and WAYLAND_DISPLAY unset
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QStringList english{u"LANG=C.UTF-8"_s};
    const QStringList japanese{u"LANG=ja_JP.UTF-8"_s};
    // The help rows expect the binary's path as it was started in the usage line, whereas error
    // lines begin with the plain name "orvanta".
    const QString program = QStringLiteral(ORVANTA_BINARY);
    const QString englishHelp =
        u"Usage: "_s + program +
        u" [options]\n"
        u"Orvanta: a world clock with nine cities along a world map\n\n"
        u"Options:\n"
        u"  -h, --help     Print these options and exit.\n"
        u"  -v, --version  Print the version and exit.\n"
        u"  --new-window   Open a window of its own even when Orvanta is running.\n"
        u"  --at <moment>  Print every shown city's time at that moment (\"2027-01-05\n"
        u"                 10:00\", \"1/5 10:00\", \"10:00\") and exit.\n"
        u"  --city <name>  With --at: the moment is that city's time (the clock zone's by\n"
        u"                 default).\n"_s;
    // The option column is padded by characters, not by display width: "--at <日時>" has 9
    // characters and gets 6 spaces, "--city <都市名>" has 12 and gets 3, both making 15. Wide glyphs
    // therefore look shifted, but the spaces must stay as they are.
    const QString japaneseHelp =
        u"使い方: "_s + program +
        u" [オプション]\n"
        u"Orvanta: 世界地図と九つの都市の時刻を表示する時計\n\n"
        u"オプション:\n"
        u"  -h, --help     この説明を表示して終了します。\n"
        u"  -v, --version  バージョンを表示して終了します。\n"
        u"  --new-window   動作中の Orvanta があっても、別のウィンドウで起動します。\n"
        u"  --at <日時>      その日時（\"2027-01-05 10:00\"、\"1/5 "
        u"10:00\"、\"10:00\"）の各都市の時刻を"
        u"表示して終了します。\n"
        u"  --city <都市名>   --at の日時をその都市の時刻とします（既定は内蔵時計の都市）。\n"_s;
    // The version macro is a string literal that joins its neighbours at compile time. One text
    // serves both languages, as the version line is not translated.
    const QString version = u"orvanta " ORVANTA_VERSION "\n"_s;
    // Wraps a message in the program name and the closing hint that command-line mistakes share.
    // Display errors and the status 2 errors of --at carry no hint, so their rows spell out the
    // whole line.
    const auto englishMistake = [](const QString &line) {
        return u"orvanta: "_s + line + u"\nTry 'orvanta --help' for the options.\n"_s;
    };
    const auto japaneseMistake = [](const QString &line) {
        return u"orvanta: "_s + line + u"\nオプションは 'orvanta --help' で表示されます。\n"_s;
    };

    QTest::newRow("en --help") << english << QStringList{u"--help"_s} << QString() << QString() << 0
                               << englishHelp << QString();
    QTest::newRow("ja --help") << japanese << QStringList{u"--help"_s} << QString() << QString()
                               << 0 << japaneseHelp << QString();
    // xcb with no DISPLAY could not start, so status 0 here shows that help is answered before the
    // platform is needed.
    QTest::newRow("ja -h, with a platform that cannot start")
        << japanese << QStringList{u"-h"_s} << u"xcb"_s << QString() << 0 << japaneseHelp
        << QString();
    QTest::newRow("en --version") << english << QStringList{u"--version"_s} << QString()
                                  << QString() << 0 << version << QString();
    QTest::newRow("ja --version") << japanese << QStringList{u"--version"_s} << QString()
                                  << QString() << 0 << version << QString();
    QTest::newRow("en no display")
        << english << QStringList() << QString() << QString() << 1 << QString()
        << u"orvanta: cannot open a display: DISPLAY is not set\n"_s;
    QTest::newRow("ja no display")
        << japanese << QStringList() << QString() << QString() << 1 << QString()
        << u"orvanta: 画面を開けません: DISPLAY が設定されていません\n"_s;
    // DISPLAY is set this time, so the message must name the display that failed instead of saying
    // that none is set.
    QTest::newRow("en a display that is not there")
        << english << QStringList() << u"xcb"_s << u":1023"_s << 1 << QString()
        << u"orvanta: cannot open the display \":1023\"\n"_s;
    QTest::newRow("ja a display that is not there")
        << japanese << QStringList() << u"xcb"_s << u":1023"_s << 1 << QString()
        << u"orvanta: 画面 \":1023\" を開けません\n"_s;
    // A wrong command line is judged before a display is sought, and echoed as typed.
    for (const QString &typed : {u"--bogus"_s, u"-x"_s, u"--bogus=1"_s}) {
        // addRow formats the row's name like printf, which newRow does not. The message repeats
        // the whole word, so "--bogus=1" is reported with its "=1".
        QTest::addRow("en %s, no display", qPrintable(typed))
            << english << QStringList{typed} << QString() << QString() << 1 << QString()
            << englishMistake(u"Unknown option '%1'."_s.arg(typed));
        QTest::addRow("ja %s, no display", qPrintable(typed))
            << japanese << QStringList{typed} << QString() << QString() << 1 << QString()
            << japaneseMistake(u"'%1' は未知のオプションです。"_s.arg(typed));
    }
    // Offscreen needs no display, so the mistake must be reported for its own sake and not as a
    // side effect of a missing one.
    QTest::newRow("en --bogus, offscreen")
        << english << QStringList{u"--bogus"_s} << u"offscreen"_s << QString() << 1 << QString()
        << englishMistake(u"Unknown option '--bogus'."_s);
    QTest::newRow("en --new-window=1")
        << english << QStringList{u"--new-window=1"_s} << QString() << QString() << 1 << QString()
        << englishMistake(u"The option '--new-window=1' takes no value."_s);
    QTest::newRow("ja --new-window=1")
        << japanese << QStringList{u"--new-window=1"_s} << QString() << QString() << 1 << QString()
        << japaneseMistake(u"オプション '--new-window=1' には値を付けられません。"_s);
    QTest::newRow("en an argument")
        << english << QStringList{u"extra"_s} << QString() << QString() << 1 << QString()
        << englishMistake(u"Unexpected argument 'extra'."_s);
    QTest::newRow("ja an argument")
        << japanese << QStringList{u"extra"_s} << QString() << QString() << 1 << QString()
        << japaneseMistake(u"'extra' は余分な引数です。"_s);
    // The toolkit's own options, with their values, are no mistake; what follows them is.
    QTest::newRow("en toolkit options, then --bogus")
        << english << QStringList{u"-style"_s, u"fusion"_s,   u"--platform"_s,
                                  u"xcb"_s,    u"-reverse"_s, u"--bogus"_s}
        << QString() << QString() << 1 << QString()
        << englishMistake(u"Unknown option '--bogus'."_s);
    // "-qwindowtitle" takes the next word as its value, so "--bogus" is a title here and no
    // unknown option. The run gets past the parser and fails only at the display.
    QTest::newRow("en toolkit options, no display")
        << english << QStringList{u"-style=fusion"_s, u"-qwindowtitle"_s, u"--bogus"_s} << QString()
        << QString() << 1 << QString() << u"orvanta: cannot open a display: DISPLAY is not set\n"_s;
    // A toolkit option that holds the letter v is no -v.
    QTest::newRow("en -reverse, no display")
        << english << QStringList{u"-reverse"_s} << QString() << QString() << 1 << QString()
        << u"orvanta: cannot open a display: DISPLAY is not set\n"_s;
    // --at prints the cities at a moment without a display. With no settings file the clock
    // zone is no number: zone 0 (ロンドン) shows nothing, every other slot the moment as typed.
    QString unshifted;
    // Eight lines, one for each slot except zone 0, in the order the program prints them. 5
    // January 2027 is a Tuesday, hence 火.
    for (const char16_t *city : {u"ベルリン", u"モスクワ", u"ジャカルタ", u"東京", u"シドニー",
                                 u"ホノルル", u"ロサンゼルス", u"ニューヨーク"})
        unshifted += QString::fromUtf16(city) + u" 1月5日(火) 10:00\n"_s;
    QTest::newRow("en --at, no settings file")
        << english << QStringList{u"--at"_s, u"2027-01-05 10:00"_s} << QString() << QString() << 0
        << unshifted << QString();
    // Covers the "=" form and a lower-case English name. The expected text is the same as without
    // --city.
    QTest::newRow("en --at=, a city by its English name")
        << english << QStringList{u"--at=2027-01-05 10:00"_s, u"--city"_s, u"berlin"_s} << QString()
        << QString() << 0 << unshifted << QString();
    QTest::newRow("en --at, no moment")
        << english << QStringList{u"--at"_s, u"tomorrow"_s} << QString() << QString() << 2
        << QString()
        << u"orvanta: 'tomorrow' is no date or time (2027-01-05 10:00, 1/5, 10:00).\n"_s;
    // "25:00" has the shape of a time but an hour out of range, and must be refused rather than
    // wrapped to 1:00 the next day.
    QTest::newRow("ja --at, no moment")
        << japanese << QStringList{u"--at"_s, u"25:00"_s} << QString() << QString() << 2
        << QString()
        << u"orvanta: '25:00' は日時として読めません（2027-01-05 10:00、1/5、10:00）。\n"_s;
    // The moment is valid here, so only the city can cause the status 2.
    QTest::newRow("en --at, no such city")
        << english << QStringList{u"--at"_s, u"10:00"_s, u"--city"_s, u"Atlantis"_s} << QString()
        << QString() << 2 << QString() << u"orvanta: No city is named 'Atlantis'.\n"_s;
    QTest::newRow("ja --at, no such city")
        << japanese << QStringList{u"--at"_s, u"10:00"_s, u"--city=アトランティス"_s} << QString()
        << QString() << 2 << QString() << u"orvanta: 'アトランティス' という都市はありません。\n"_s;
    QTest::newRow("en --at without its value")
        << english << QStringList{u"--at"_s} << QString() << QString() << 1 << QString()
        << englishMistake(u"The option '--at' needs a value."_s);
    QTest::newRow("ja --city without --at")
        << japanese << QStringList{u"--city"_s, u"東京"_s} << QString() << QString() << 1
        << QString() << japaneseMistake(u"オプション '--city' は '--at' と共に使います。"_s);
    // The C library's order: LC_ALL, then LC_MESSAGES, then LANG.
    QTest::newRow("LC_MESSAGES ja over LANG C")
        << QStringList{u"LANG=C.UTF-8"_s, u"LC_MESSAGES=ja_JP.UTF-8"_s} << QStringList{u"--bogus"_s}
        << QString() << QString() << 1 << QString()
        << japaneseMistake(u"'--bogus' は未知のオプションです。"_s);
    QTest::newRow("LC_ALL C over LANG ja")
        << QStringList{u"LANG=ja_JP.UTF-8"_s, u"LC_ALL=C.UTF-8"_s} << QStringList{u"--bogus"_s}
        << QString() << QString() << 1 << QString()
        << englishMistake(u"Unknown option '--bogus'."_s);
    // The display error must choose its language by the same order as the parser's messages.
    QTest::newRow("LC_ALL ja, no display")
        << QStringList{u"LANG=C.UTF-8"_s, u"LC_ALL=ja_JP.UTF-8"_s} << QStringList() << QString()
        << QString() << 1 << QString()
        << u"orvanta: 画面を開けません: DISPLAY が設定されていません\n"_s;
}

void TestCommandLine::commandLineWithoutDisplay()
{
    QFETCH(QStringList, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Declared before the process, so it is destroyed after it: if a check returns early, the
    // child is ended before its directory is removed.
    QTemporaryDir home;
    QProcess process;
    // The rest of the environment is inherited; the variables that choose display, platform or
    // language are cleared, so the outcome does not depend on the machine running the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"LANG"_s,
                                u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANGUAGE"_s})
        env.remove(name);
    // Splits at the first "=" only: "LANG=ja_JP.UTF-8" gives the name "LANG" and the value
    // "ja_JP.UTF-8", and a further "=" would stay in the value.
    for (const QString &variable : locale)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // An empty column leaves the variable unset, which is not the same as setting it to an empty
    // value.
    if (!platform.isEmpty())
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty())
        env.insert(u"DISPLAY"_s, display);
    // Settings and runtime directory both point to the empty temporary directory, so the listing
    // at the end catches a settings file as well as a socket.
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANTA_BINARY), arguments);
    // A run that opened a window and stayed would fail here after ten seconds.
    QVERIFY(process.waitForFinished(10000));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    // The texts are compared before the status, because the first mismatch ends the row and a
    // wrong message tells more than a wrong number.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), out);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
    QCOMPARE(process.exitCode(), status);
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
    // On failure the message is the folder in which Qt keeps its translations, to show whether
    // they are installed.
    QVERIFY2(loadToolkitTranslation(japanese, QLocale(QLocale::Japanese, QLocale::Japan)),
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    // Must come before the widgets are made, since the menu takes its texts when it is created.
    QCoreApplication::installTranslator(&japanese);
    // The menu made from this edit belongs to the caller. It is declared later, so it is destroyed
    // while the edit still exists.
    QLineEdit edit(u"ロンドン"_s);
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // The warning box's one button keeps its design caption.
    QMessageBox box(QMessageBox::Warning, u"ORVA"_s, emptyNameWarning(), QMessageBox::Ok);
    // Read while the Japanese translation is still installed; after its removal the caption would
    // prove nothing.
    const QString ok = box.button(QMessageBox::Ok)->text();
    // Removed before the first comparison, as a failing one returns at once.
    QCoreApplication::removeTranslator(&japanese);
    QCOMPARE(ok, u"OK"_s);
    QStringList texts;
    // Separators carry no caption and would only add empty entries to the list.
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // filter matches part of a text, so a mnemonic or shortcut after the word does no harm.
    // Exactly one entry may contain it.
    QVERIFY2(texts.filter(u"コピー"_s).size() == 1, qPrintable(texts.join(u" | "_s)));
    // An English caption left over would mean that the menu was translated only in part.
    QVERIFY2(texts.filter(u"Copy"_s).isEmpty() && texts.filter(u"Select All"_s).isEmpty(),
             qPrintable(texts.join(u" | "_s)));
}

// Creates the application object that the line edit, menu and message box need. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
