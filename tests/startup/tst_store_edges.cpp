// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The real program at the settings store's edges: a start on the largest and most hostile
// file the store reads, and an end while another copy, stopped, holds the store's lock.

#include "program_fixture.h"

#include <sys/file.h>
#include <sys/wait.h>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

// Another copy caught holding the store's lock and stopped there (SIGSTOP: a debugger, a
// disk that hangs); killed when the test is done with it.
class StoppedLockHolder
{
public:
    explicit StoppedLockHolder(const QString &lockFile)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT, 0600);
            const char done = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(ready[1], &done, 1) != 1)
                ::_exit(1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        char answer = 0;
        int status = 0;
        m_ok = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y' &&
               ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~StoppedLockHolder()
    {
        if (m_pid > 0 && ::kill(m_pid, SIGKILL) == 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    StoppedLockHolder(const StoppedLockHolder &) = delete;
    StoppedLockHolder &operator=(const StoppedLockHolder &) = delete;
    bool ok() const { return m_ok; }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
};

// Whether process `pid` has its own handler for `number` yet: before main() installs one, no
// program can end politely on a signal.
bool catches(qint64 pid, int number)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
    }
    return false;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of `bytes` that the routing takes to the main window, the rest of it `shape`.
QByteArray hostileFile(const QByteArray &shape, qint64 bytes)
{
    QByteArray text = "[time]\noption47=true\n";
    if (shape == "CR run") {
        text += QByteArray(bytes - text.size(), '\r');
        return text;
    }
    for (int n = 0;; ++n) {
        const QByteArray line = shape == "short keys" ? "k" + QByteArray::number(n) + "=1\n"
                                                      : "é" + QByteArray::number(n) + "=1\r\n";
        if (text.size() + line.size() > bytes)
            return text;
        text += line;
    }
}

} // namespace

class TestStoreEdges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            std::signal(number, SIG_DFL);
    }

    void terminatedAtAnyMomentOfAHostileStart_data();
    void terminatedAtAnyMomentOfAHostileStart();
    void endWithTheLockHeldTellsWhatIsLost_data();
    void endWithTheLockHeldTellsWhatIsLost();
};

void TestStoreEdges::terminatedAtAnyMomentOfAHostileStart_data()
{
    QTest::addColumn<QByteArray>("shape");
    for (const char *shape : {"CR run", "short keys", "keys the parser is asked about"})
        QTest::newRow(shape) << QByteArray(shape);
}

// SIGTERM at any moment of a start on a file at the read limit, of the shapes that once made
// reading slow: the program ends with status 0 within a second, every time.
void TestStoreEdges::terminatedAtAnyMomentOfAHostileStart()
{
    QFETCH(QByteArray, shape);
    const QByteArray file = hostileFile(shape, SettingsStore::MaxReadSize);
    QVERIFY(file.size() > SettingsStore::MaxReadSize - 32);
    // From the moment the program has a handler of its own, which is the first thing it does.
    for (int delayMs : {0, 5, 20, 50, 100, 200, 400, 800}) {
        ProgramRun run;
        run.writeSettings(file);
        run.start();
        QVERIFY(
            QTest::qWaitFor([&run] { return catches(run.process.processId(), SIGTERM); }, 10000));
        ::usleep(useconds_t(delayMs) * 1000);
        QElapsedTimer ending;
        ending.start();
        run.signal(SIGTERM);
        const bool zero = run.endedWithZero(1000);
        QVERIFY2(
            zero && ending.elapsed() <= 1000,
            qPrintable(
                u"SIGTERM %1 ms into the start: %2 after %3 ms, status %4\n%5"_s.arg(delayMs)
                    .arg(run.process.state() == QProcess::NotRunning ? u"ended"_s : u"running"_s)
                    .arg(ending.elapsed())
                    .arg(run.process.exitCode())
                    .arg(QString::fromUtf8(run.errors()))));
    }
}

void TestStoreEdges::endWithTheLockHeldTellsWhatIsLost_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");
    QTest::newRow("English") << u"C.UTF-8"_s
                             << u"orvanta: could not store left, top, winstate: "
                                "the settings file is locked by another process"_s;
    QTest::newRow("Japanese") << u"ja_JP.UTF-8"_s
                              << u"orvanta: left, top, winstate を保存できませんでした: "
                                 "設定ファイルはほかのプロセスがロックしています"_s;
}

// The exit stores the window's placement; another copy stopped while it holds the lock keeps
// it from the file. The program still ends within a second, with status 0, and says which
// choices it could not store and why, in the system's language.
void TestStoreEdges::endWithTheLockHeldTellsWhatIsLost()
{
    QFETCH(QString, language);
    QFETCH(QString, said);
    ProgramRun run;
    run.environment().insert(u"LANG"_s, language);
    run.environment().insert(u"LC_ALL"_s, language);
    run.writeSettings("[time]\noption47=true\n");
    run.start();
    QVERIFY(run.waitUntilLoaded());
    const QString lockFile = run.settingsPath() + u".lock"_s;
    const StoppedLockHolder holder(lockFile);
    QVERIFY(holder.ok());
    const QByteArray before = contents(run.settingsPath());

    QElapsedTimer ending;
    ending.start();
    run.signal(SIGTERM);
    QVERIFY2(run.endedWithZero(1000), run.errors().constData());
    QVERIFY2(ending.elapsed() <= 1000, qPrintable(u"the end took %1 ms"_s.arg(ending.elapsed())));
    const QString errors = QString::fromUtf8(run.errors());
    QVERIFY2(errors.contains(said + u" ("_s + lockFile + u')'), qPrintable(errors));
    QCOMPARE(contents(run.settingsPath()), before);
}

QTEST_MAIN(TestStoreEdges)
#include "tst_store_edges.moc"
