// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The real program under SIGTERM, SIGHUP and SIGINT, from its first instant.

#include "program_fixture.h"

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

class TestSignals : public QObject, protected ProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { initProgramTests(); }
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void signalStormEndsWithZero();
    void terminatedTheMomentItServesEndsWithZero();
    void hangupIgnoredAtStartStaysIgnored();
    void handlersBeforeTheLibrariesStart();
    void signalFromTheFirstMomentEndsWithZero_data();
    void signalFromTheFirstMomentEndsWithZero();
};

// Whether process `pid` has handlers of its own for SIGTERM, SIGHUP and SIGINT, as the kernel
// shows them.
static bool catchesAll(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const qulonglong all =
                (1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1)) | (1ULL << (SIGINT - 1));
            return (caught & all) == all;
        }
    }
    return false;
}

// Signals that keep coming while the program ends: it still ends by its exit sequence.
void TestSignals::signalStormEndsWithZero()
{
    for (int storm = 0; storm < 3; ++storm) {
        ProgramRun run;
        run.writeSettings("[time]\noption47=true\n");
        run.start();
        QVERIFY(run.waitUntilLoaded());
        QElapsedTimer timer;
        timer.start();
        while (run.process.state() == QProcess::Running && timer.elapsed() < 3000) {
            run.signal(SIGTERM);
            ::usleep(200);
            if (run.process.waitForFinished(0))
                break;
        }
        QVERIFY2(run.endedWithZero(3000),
                 qPrintable(u"storm %1: status %2"_s.arg(storm).arg(run.process.exitCode())));
        QVERIFY(
            QSettings(run.settingsPath(), QSettings::IniFormat).contains(u"position/winstate"_s));
    }
}

// The watcher is in place before anything another process can see: a SIGTERM the moment a
// start's socket appears ends it by its exit sequence, with status 0, however busy the
// machine is; on a first start (the first-run dialog) and on a later one.
void TestSignals::terminatedTheMomentItServesEndsWithZero()
{
    const BusyLoad load(4);
    QVERIFY(load.running());
    for (int start = 0; start < 20; ++start) {
        ProgramRun run;
        if (start % 2 == 0)
            run.writeSettings("[time]\noption47=true\n");
        const QByteArray socket = QFile::encodeName(run.socketPath());
        run.start();
        QElapsedTimer waited;
        waited.start();
        struct stat seen = {};
        while (::stat(socket.constData(), &seen) != 0 && waited.elapsed() < 30000)
            ::usleep(100);
        QVERIFY2(::stat(socket.constData(), &seen) == 0,
                 qPrintable(u"start %1: no socket"_s.arg(start)));
        run.signal(SIGTERM);
        QVERIFY2(
            run.endedWithZero(30000),
            qPrintable(u"start %1: status %2, %3"_s.arg(start)
                           .arg(run.process.exitCode())
                           .arg(run.process.exitStatus() == QProcess::CrashExit ? u"killed"_s
                                                                                : u"ended"_s)));
    }
}

void TestSignals::hangupIgnoredAtStartStaysIgnored()
{
    ProgramRun run;
    run.writeSettings("[time]\noption47=true\n");
    run.start({}, true);
    QVERIFY(run.waitUntilServing());
    run.signal(SIGHUP);
    QVERIFY(!run.process.waitForFinished(500));
    run.signal(SIGTERM);
    QVERIFY(run.endedWithZero(1000));
}

// The handlers are in place before the libraries' own start-up has finished, long before
// main(): a library preloaded into the program finds them at its start. One ignored at start
// stays ignored.
void TestSignals::handlersBeforeTheLibrariesStart()
{
    for (bool nohup : {false, true}) {
        QTemporaryDir scratch;
        const QString seen = scratch.filePath(u"seen"_s);
        ProgramRun run;
        run.environment().insert(u"ORVANTA_SIGNAL_PROBE"_s, seen);
        run.environment().insert(u"LD_PRELOAD"_s, QStringLiteral(ORVANTA_SIGNAL_PROBE));
        // A sanitizer's runtime must come first among the libraries; the probe is loaded
        // before it.
        QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        run.environment().insert(u"ASAN_OPTIONS"_s, asan + (asan.isEmpty() ? u""_s : u":"_s) +
                                                        u"verify_asan_link_order=0"_s);
        run.start({u"--version"_s}, nohup);
        QVERIFY(run.endedWithZero(10000));
        QFile file(seen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), nohup ? QByteArray("101") : QByteArray("111"));
    }
}

void TestSignals::signalFromTheFirstMomentEndsWithZero_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("delayUs");
    for (const auto &[name, number] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP},
                                       std::pair{"SIGINT", SIGINT}}) {
        for (int ms : {0, 1, 2, 5, 10})
            QTest::addRow("%s %d ms", name, ms) << number << ms * 1000;
    }
}

// From the moment the kernel shows the handlers (the loader has mapped the libraries, none of
// them has started) through the libraries' start-up, the toolkit's and the watcher's, every
// signal ends the program with status 0: at once before the watcher, by the exit sequence
// after it; never by the signal's default action or an abort.
void TestSignals::signalFromTheFirstMomentEndsWithZero()
{
    QFETCH(int, number);
    QFETCH(int, delayUs);
    for (int attempt = 0; attempt < 3; ++attempt) {
        ProgramRun run;
        run.writeSettings("[time]\noption47=true\n");
        run.start();
        const qint64 pid = run.process.processId();
        QElapsedTimer waited;
        waited.start();
        while (!catchesAll(pid) && waited.elapsed() < 10000 &&
               run.process.state() == QProcess::Running) {
        }
        QVERIFY2(catchesAll(pid), "the program never took the signals");
        QElapsedTimer delay;
        delay.start();
        while (delay.nsecsElapsed() < qint64(delayUs) * 1000) {
        }
        run.signal(number);
        QVERIFY2(run.endedWithZero(30000),
                 qPrintable(u"attempt %1: %2 %3"_s.arg(attempt)
                                .arg(run.process.exitStatus() == QProcess::CrashExit
                                         ? u"killed by signal"_s
                                         : u"status"_s)
                                .arg(run.process.exitCode())));
    }
}

QTEST_MAIN(TestSignals)
#include "tst_signals.moc"
