// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// One copy per settings file: a second start hands over to the running one through its socket.

#include "program_fixture.h"

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

class TestSingleInstanceSocket : public QObject, protected ProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { initProgramTests(); }
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void secondStartPresentsFirst();
    void staleSocketDoesNotBlockStart();
    void requestsAreWholeLines_data();
    void requestsAreWholeLines();
    void takenOverSocketStaysWithNewerCopy();
    void longRuntimeFolderFallsBackToPrivateFolder_data();
    void longRuntimeFolderFallsBackToPrivateFolder();
    void acceptPausesWhenOutOfDescriptors();
    void floodOfConnectionsLeavesCopyServing();
    void secondStartOfProgram();
    void presentRestoresMinimisedWindow();
};

void TestSingleInstanceSocket::secondStartPresentsFirst()
{
    QTemporaryDir runtime;
    const QString settings = m_home->filePath(u"orva/orva.ini"_s);
    const QString path = SingleInstanceSocket::socketPath(settings, runtime.path());
    QCOMPARE(SingleInstanceSocket::socketPath(settings, runtime.path()), path);
    // Another settings file, another copy.
    QVERIFY(SingleInstanceSocket::socketPath(m_home->filePath(u"other/orva/orva.ini"_s),
                                             runtime.path()) != path);
    QVERIFY(QFileInfo(path).absolutePath() == runtime.path());

    SingleInstanceSocket first;
    QVERIFY(!first.handOverOrServe(path));
    QVERIFY(first.isServing());
    QSignalSpy presented(&first, &SingleInstanceSocket::presentRequested);
    // Only the user may reach it.
    QCOMPARE(QFileInfo(path).permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFileDevice::Permissions());
    // What each start's launcher gave it reaches the first copy; a value that would need
    // quoting is not passed on.
    const QList<Activation> launches = {
        {"launcher-12-host-orvanta-0_TIME1234567", {}},
        {{}, "b7c1f0e2-token"},
        {"x11-id_TIME9", "wayland-token"},
        {"with\"quote_TIME5", {}},
    };
    for (const Activation &launch : launches) {
        QVERIFY(askAsSecondStart(path, launch));
        QTRY_COMPARE(presented.size(), launches.indexOf(launch) + 1);
        const Activation expected =
            Activation::isPlainValue(launch.startupId) ? launch : Activation{{}, launch.token};
        QCOMPARE(presented.last().first().value<Activation>(), expected);
    }
    // An ending copy takes its socket away: the next start serves.
    first.stopServing();
    QVERIFY(!first.isServing());
    QVERIFY(!QFileInfo::exists(path));
    SingleInstanceSocket next;
    QVERIFY(!next.handOverOrServe(path));
    QVERIFY(next.isServing());
}

// A copy killed outright leaves its socket behind: the next start serves in its place.
void TestSingleInstanceSocket::staleSocketDoesNotBlockStart()
{
    QTemporaryDir runtime;
    const QString path =
        SingleInstanceSocket::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    const sockaddr_un address = unixAddress(path);
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    SingleInstanceSocket next;
    QVERIFY(!next.handOverOrServe(path));
    QVERIFY(next.isServing());
    QVERIFY(askAsSecondStart(path));

    // A socket path beyond the system's limit: the program still runs, a copy of its own.
    SingleInstanceSocket alone;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^orvanta: a second start cannot find this copy"_s));
    QVERIFY(!alone.handOverOrServe(runtime.filePath(QString(200, u'd') + u"/orvanta.socket"_s)));
    QVERIFY(!alone.isServing());
}

// What an asking start sends counts only as whole "present" lines, however it comes in
// pieces, each answered once it is taken; a longer line is dropped with its connection, and
// the copy goes on serving.
void TestSingleInstanceSocket::requestsAreWholeLines_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("presented");
    QTest::addColumn<Activation>("launch"); // what the first request carried
    QTest::newRow("one line") << QByteArrayList{"present\n"} << 1 << Activation();
    QTest::newRow("split") << QByteArrayList{"pre", "sent\n"} << 1 << Activation();
    QTest::newRow("two lines") << QByteArrayList{"present\npresent\n"} << 2 << Activation();
    QTest::newRow("no line end") << QByteArrayList{"present"} << 0 << Activation();
    QTest::newRow("other line") << QByteArrayList{"presently\n", "quit\n"} << 0 << Activation();
    QTest::newRow("launcher's ID, split")
        << QByteArrayList{"present startup-id=menu-7_TI", "ME42\n"} << 1
        << Activation{"menu-7_TIME42", {}};
    // A later version may say more; what this one knows it takes.
    QTest::newRow("token and an unknown field")
        << QByteArrayList{"present activation-token=3f2a colour=blue\n"} << 1
        << Activation{{}, "3f2a"};
    QTest::newRow("ID that would need quoting")
        << QByteArrayList{"present startup-id=a\"b\n"} << 0 << Activation();
    QTest::newRow("empty ID") << QByteArrayList{"present startup-id=\n"} << 0 << Activation();
    // Dropped before its line ends: what follows is never read.
    QTest::newRow("too long") << QByteArrayList{QByteArray(4000, 'x'), "\npresent\n"} << 0
                              << Activation();
}

void TestSingleInstanceSocket::requestsAreWholeLines()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, presented);
    QFETCH(Activation, launch);
    QTemporaryDir runtime;
    const QString path =
        SingleInstanceSocket::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    SingleInstanceSocket copy;
    QVERIFY(!copy.handOverOrServe(path));
    QSignalSpy spy(&copy, &SingleInstanceSocket::presentRequested);

    const int fd = connectTo(path);
    QVERIFY(fd >= 0);
    for (const QByteArray &piece : pieces) {
        const ssize_t sent = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        // Only a dropped connection may refuse a piece.
        QVERIFY(sent == ssize_t(piece.size()) || errno == EPIPE || errno == ECONNRESET);
        QTest::qWait(20); // each piece read by itself
    }
    QTRY_COMPARE(spy.size(), presented);
    if (presented > 0)
        QCOMPARE(spy.first().first().value<Activation>(), launch);
    QByteArray answers;
    char chunk[64];
    ssize_t got;
    while ((got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
        answers.append(chunk, got);
    QCOMPARE(answers, QByteArray("ok\n").repeated(presented));
    ::close(fd);
    // A known-good request after it: once that is seen, everything before it has been read.
    QVERIFY(askAsSecondStart(path));
    QTRY_COMPARE(spy.size(), presented + 1);
    QTest::qWait(50);
    QCOMPARE(spy.size(), presented + 1);
}

// The real program: a second start ends at once and leaves the first running; --new-window
// and another settings folder each run a copy of their own.
void TestSingleInstanceSocket::secondStartOfProgram()
{
    ProgramRun first;
    first.writeSettings("[time]\noption47=true\n");
    first.start();
    QVERIFY(first.waitUntilServing());

    ProgramRun second(first, u"config"_s);
    second.start();
    QVERIFY(second.endedWithZero(5000));
    QCOMPARE(first.process.state(), QProcess::Running);

    ProgramRun own(first, u"config"_s);
    own.start({u"--new-window"_s});
    ProgramRun other(first, u"other-config"_s);
    other.writeSettings("[time]\noption47=true\n");
    other.start();
    QVERIFY(other.waitUntilServing());
    QCOMPARE(own.process.state(), QProcess::Running);

    for (ProgramRun *run : {&first, &own, &other}) {
        run->signal(SIGTERM);
        QVERIFY(run->endedWithZero(2000));
    }
    // The socket goes with the copy that served it.
    QVERIFY(!QFileInfo::exists(
        SingleInstanceSocket::socketPath(first.settingsPath(), first.runtimeDir())));
}

void TestSingleInstanceSocket::presentRestoresMinimisedWindow()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->setWindowState(Qt::WindowMinimized);
    QVERIFY(main->isMinimized());
    m_program->present();
    QVERIFY(!main->isMinimized());
    QVERIFY(main->isVisible());
}

// A copy that hung while a newer start took its path over, and then ends, leaves the newer
// copy's socket where it is: the next start still finds the newer copy.
void TestSingleInstanceSocket::takenOverSocketStaysWithNewerCopy()
{
    QTemporaryDir runtime;
    const QString path =
        SingleInstanceSocket::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    SingleInstanceSocket older;
    QVERIFY(!older.handOverOrServe(path));
    // What a start does with a socket on which no one answers.
    QCOMPARE(::unlink(QFile::encodeName(path).constData()), 0);
    SingleInstanceSocket newer;
    QVERIFY(!newer.handOverOrServe(path));
    QVERIFY(newer.isServing());
    QSignalSpy presented(&newer, &SingleInstanceSocket::presentRequested);

    older.stopServing();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(askAsSecondStart(path));
    QTRY_COMPARE(presented.size(), 1);
    newer.stopServing();
    QVERIFY(!QFileInfo::exists(path));
}

void TestSingleInstanceSocket::longRuntimeFolderFallsBackToPrivateFolder_data()
{
    QTest::addColumn<int>("length"); // of the runtime folder's path, in bytes
    QTest::addColumn<bool>("inRuntimeFolder");
    // The socket's name and its slash make 32 bytes; an address holds 107.
    QTest::newRow("75 bytes") << 75 << true;
    QTest::newRow("76 bytes") << 76 << false;
    QTest::newRow("200 bytes") << 200 << false;
}

// A runtime folder too long for a socket's address: two starts still find each other,
// through a short folder of the user's that only the user may enter.
void TestSingleInstanceSocket::longRuntimeFolderFallsBackToPrivateFolder()
{
    QFETCH(int, length);
    QFETCH(bool, inRuntimeFolder);
    QTemporaryDir base;
    QString runtime = base.path() + u'/';
    QVERIFY(runtime.size() < length);
    runtime += QString(length - runtime.size(), u'r');
    QCOMPARE(QFile::encodeName(runtime).size(), length);
    QVERIFY(QDir().mkpath(runtime));

    const QString path =
        SingleInstanceSocket::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime);
    const QString fallback = u"/tmp/orvanta-%1"_s.arg(::getuid());
    QCOMPARE(QFileInfo(path).absolutePath(), inRuntimeFolder ? runtime : fallback);
    SingleInstanceSocket first;
    QVERIFY(!first.handOverOrServe(path));
    QVERIFY(first.isServing());
    QSignalSpy presented(&first, &SingleInstanceSocket::presentRequested);
    QVERIFY(askAsSecondStart(path));
    QTRY_COMPARE(presented.size(), 1);
    if (!inRuntimeFolder) {
        struct stat folder = {};
        QCOMPARE(::lstat(QFile::encodeName(fallback).constData(), &folder), 0);
        QVERIFY(S_ISDIR(folder.st_mode));
        QCOMPARE(folder.st_uid, ::getuid());
        QCOMPARE(folder.st_mode & 0777, mode_t(0700));
    }
    first.stopServing();
    QVERIFY(!QFileInfo::exists(path));
}

// Out of file descriptors, accepting fails until one is free: the copy waits for that on a
// timer instead of spinning on the socket, and then takes the waiting request.
void TestSingleInstanceSocket::acceptPausesWhenOutOfDescriptors()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizers check an object's type through a pipe of their own: with no "
          "descriptor left they report every object as broken. The normal build runs this.");
#endif
    QTemporaryDir runtime;
    const QString path =
        SingleInstanceSocket::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    SingleInstanceSocket copy;
    QVERIFY(!copy.handOverOrServe(path));
    QSignalSpy presented(&copy, &SingleInstanceSocket::presentRequested);
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        waiting.push_back(connectTo(path));
        QVERIFY(waiting.back() >= 0);
    }
    QCOMPARE(::send(waiting.back(), "present\n", 8, MSG_NOSIGNAL), ssize_t(8));

    // The lowest free descriptor is the limit: no new one can be opened.
    const int lowestFree = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    timespec start = {}, end = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    QTest::qWait(1500);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const int refused = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    QCOMPARE(refused, -1); // the limit held throughout
    const double used =
        double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    // A loop that spins uses the whole 1.5 s; waiting uses next to nothing.
    QVERIFY2(used < 0.75, qPrintable(u"%1 s of processor time in 1.5 s"_s.arg(used)));
    QCOMPARE(presented.size(), 0);

    QTRY_COMPARE(presented.size(), 1);
    for (int fd : waiting)
        ::close(fd);
}

// More connections held open than the program may open files: it serves a few at a time and
// closes the rest, so it does not spin, a second start still reaches it, and its exit still
// stores the placement.
void TestSingleInstanceSocket::floodOfConnectionsLeavesCopyServing()
{
    constexpr int kFlood = 1200;
    constexpr rlim_t kProgramFiles = 256;
    rlimit own = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &own), 0);
    QVERIFY2(
        own.rlim_cur >= rlim_t(kFlood + 200),
        qPrintable(u"this test holds %1 connections; its limit is %2 open files"_s.arg(kFlood).arg(
            own.rlim_cur)));
    ProgramRun run;
    run.writeSettings("[time]\noption47=true\n");
    run.start({}, false, kProgramFiles);
    QVERIFY(run.waitUntilLoaded());

    struct Held
    {
        std::vector<int> fds;
        ~Held()
        {
            for (int fd : fds)
                ::close(fd);
        }
    } flood;
    QElapsedTimer waited;
    waited.start();
    while (int(flood.fds.size()) < kFlood && waited.elapsed() < 60000) {
        const int fd = connectTo(run.socketPath(), true);
        if (fd >= 0)
            flood.fds.push_back(fd);
        else
            ::usleep(1000); // the queue is full until the copy takes some
    }
    QVERIFY2(int(flood.fds.size()) == kFlood,
             qPrintable(u"%1 connections: %2"_s.arg(flood.fds.size())
                            .arg(QString::fromLocal8Bit(run.errors()))));
    QVERIFY2(run.process.state() == QProcess::Running, run.errors().constData());

    const double before = cpuSeconds(run.process.processId());
    QTest::qWait(2000);
    const double used = cpuSeconds(run.process.processId()) - before;
    QVERIFY(before >= 0);
    // A copy spinning on its socket uses the whole two seconds.
    QVERIFY2(used < 1.0, qPrintable(u"%1 s of processor time in 2 s"_s.arg(used)));

    ProgramRun second(run, u"config"_s);
    second.start();
    QVERIFY2(second.endedWithZero(30000),
             second.process.readAllStandardError().right(2000).constData());
    // Taken, not only sent: the copy answers a request of ours.
    QVERIFY2(askAsSecondStart(run.socketPath()), run.errors().constData());
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
        const int fd = connectTo(run.socketPath());
        if (fd < 0)
            continue;
        const timeval wait = {5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char reply[8] = {};
        answered = ::send(fd, "present\n", 8, MSG_NOSIGNAL) == 8 &&
                   ::recv(fd, reply, sizeof reply, 0) == 3 && QByteArray(reply) == "ok\n";
        ::close(fd);
        if (!answered)
            QTest::qWait(50);
    }
    QVERIFY(answered);

    run.signal(SIGTERM);
    QVERIFY(run.endedWithZero(10000));
    QVERIFY(QSettings(run.settingsPath(), QSettings::IniFormat).contains(u"position/winstate"_s));
}

QTEST_MAIN(TestSingleInstanceSocket)
#include "tst_single_instance.moc"
