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
};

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

QTEST_MAIN(TestSignals)
#include "tst_signals.moc"
