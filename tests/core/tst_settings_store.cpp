// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "folder_watch.h"
#include "settings.h"
#include "settings_file_hook.h"
#include "settings_store.h"
#include "settings_text.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <csignal>
#include <cstring>
#include <functional>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using orvanta::SettingsStore;
using orvanta::testing::FolderWatch;

namespace {

const QString App = u"ORVA"_s;
const QString Time = u"time"_s;
const QString Position = u"position"_s;

// Root ignores permission bits; acting as an ordinary user for a while makes them count.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        m_dropped = ::seteuid(NobodyId) == 0;
        m_ok = m_dropped;
    }
    ~AsOrdinaryUser()
    {
        if (m_dropped && ::seteuid(0) != 0)
            qFatal("cannot return to the root user");
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;
    bool ok() const { return m_ok; }

private:
    static constexpr uid_t NobodyId = 65534;
    bool m_dropped = false;
    bool m_ok = true;
};

// Collects the warnings written while it lives, passing them on to the test log.
class WarningLog
{
public:
    WarningLog()
    {
        s_warnings.clear();
        s_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;
    QStringList warnings() const { return s_warnings; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            s_warnings.append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList s_warnings;
    static inline QtMessageHandler s_previous = nullptr;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inodeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

const QFile::Permissions Everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
const QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions ReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

// Runs `body` in a forked copy of this process and returns its exit code (-1 if it did not
// exit), so that process limits and kills stay out of the test runner.
int exitCodeInChild(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a folder holds after saves: the file, and the lock file that running copies take turns
// with (kept, since removing it would let two copies lock different files).
const QStringList SavedFolder{u"orva.ini"_s, u"orva.ini.lock"_s};

enum NotRegular { Fifo, LinkToDevice, Socket };

// What a test can see of one version of a file: replaced, rewritten or left alone.
struct FileStampForTest
{
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileStampForTest &) const = default;
};

enum Obstacle { FolderIsPlainFile, FileIsFolder, FolderReadOnly, FileReadOnly, FileUnreadable };

// What may stand at the lock file's name: the store's own lock file, or something else.
enum LockForm {
    NoLockFile,
    FolderAtLock,
    FifoAtLock,
    LinkAtLock,
    DanglingLinkAtLock,
    OthersLockFile
};

constexpr uid_t NobodyId = 65534;

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valuesSurviveRestart_data();
    void valuesSurviveRestart();
    void namesIgnoreLetterCase_data();
    void namesIgnoreLetterCase();
    void fileFollowsConfigHome();
    void absentAndEmptyEntries_data();
    void absentAndEmptyEntries();
    void keysAreIndependent();
    void handEditedFileIsLoaded();
    void sameValueWriteTouchesNothing_data();
    void sameValueWriteTouchesNothing();
    void writeReplacesFileAtomically();
    void unwritableFileReportedOnce_data();
    void unwritableFileReportedOnce();
    void savingResumesAfterFault();
    void brokenFileKeptAsBackup_data();
    void brokenFileKeptAsBackup();
    void handEditedFiles_data();
    void handEditedFiles();
    void instancesKeepEachOthersChoices();
    void notRegularFileLeftAlone_data();
    void notRegularFileLeftAlone();
    void linkedFileReplacedWhereItIs();
    void leftoverTemporariesRemoved_data();
    void leftoverTemporariesRemoved();
    void readOnlyStoreChangesNothing_data();
    void readOnlyStoreChangesNothing();
    void fullFileKeepsItsBytes();
    void killedSavesLeaveOldOrNew_data();
    void killedSavesLeaveOldOrNew();
    void keyFileDropsLeadingFormFeed();
    void encodingRefusedOnlyInTheFirstSection_data();
    void encodingRefusedOnlyInTheFirstSection();
    void handEditDuringASaveIsKept_data();
    void handEditDuringASaveIsKept();
    void endTellsWhatItCouldNotStore_data();
    void endTellsWhatItCouldNotStore();
    void linesReadAsTheParserReadsThem();
    void unkeptBrokenFileNeverReplaced();
    void unreadableFileNeverReplacedInThatRun();
    void sameValueSavedWhenFileChanged_data();
    void sameValueSavedWhenFileChanged();
    void copiesNeverLoseAWrite_data();
    void copiesNeverLoseAWrite();
    void startLeavesAnotherCopysSaveAlone();
    void busyLockMeansALaterSave();
    void lastSaveWaitsForTheLock();
    void stoppedCopyHoldingTheLock();
    void plantedLockToldOnce_data();
    void plantedLockToldOnce();
    void glibTemporariesLookLikeUsersFiles();
    void oversizedFileNeitherReadNorReplaced_data();
    void oversizedFileNeitherReadNorReplaced();
    void unchangedFileIsNotReadAgain();
    void batchSavesOnce();
    void secondOutageIsToldToo();
    void savedFileIsReadAgain();
    void fileFromTheFarFuture();
    void firstStartsWriteTheSameBytes();
    void sectionKeepsItsSpelling();
    void actionsSeeTheFileAsItIsNow();

private:
    QString configDir() const { return m_home->path() + u"/orva"_s; }
    QString configFile() const { return configDir() + u"/orva.ini"_s; }
    std::unique_ptr<SettingsStore> reopenFromDisk();
    FileStampForTest stamp() const;
    QString lockFile() const { return configFile() + u".lock"_s; }
    bool plantLock(LockForm form) const;
    bool lockStandsAsPlanted(LockForm form) const;

    std::unique_ptr<QTemporaryDir> m_home;
    int m_reopened = 0;
};

void TestSettingsStore::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
}

void TestSettingsStore::cleanup()
{
    // Folders a test made read-only would stop an ordinary user from removing the tree.
    QDirIterator it(m_home->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), Everyone);
    m_home.reset();
}

FileStampForTest TestSettingsStore::stamp() const
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(configFile()).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_size,
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool TestSettingsStore::plantLock(LockForm form) const
{
    const QByteArray path = QFile::encodeName(lockFile());
    const QString elsewhere = m_home->path() + u"/elsewhere"_s;
    switch (form) {
    case NoLockFile:
        return true;
    case FolderAtLock:
        return QDir().mkpath(lockFile());
    case FifoAtLock:
        return ::mkfifo(path.constData(), 0600) == 0;
    case LinkAtLock:
        return writeFile(elsewhere, QByteArray()) && QFile::link(elsewhere, lockFile());
    case DanglingLinkAtLock:
        return QFile::link(elsewhere + u"/nothing"_s, lockFile());
    case OthersLockFile:
        // As root, a file of another user; otherwise one that cannot be opened.
        if (!writeFile(lockFile(), QByteArray()))
            return false;
        if (::geteuid() == 0)
            return ::chown(path.constData(), NobodyId, NobodyId) == 0 &&
                   ::chmod(path.constData(), 0600) == 0;
        return ::chmod(path.constData(), 0) == 0;
    }
    return false;
}

// The store never replaces or removes what it found at the lock's name.
bool TestSettingsStore::lockStandsAsPlanted(LockForm form) const
{
    const QFileInfo lock(lockFile());
    switch (form) {
    case NoLockFile:
        return lock.isFile() && !lock.isSymLink();
    case FolderAtLock:
        return lock.isDir() && !lock.isSymLink();
    case FifoAtLock: {
        struct stat info
        {
        };
        return ::lstat(QFile::encodeName(lockFile()).constData(), &info) == 0 &&
               S_ISFIFO(info.st_mode);
    }
    case LinkAtLock:
    case DanglingLinkAtLock:
        return lock.isSymLink();
    case OthersLockFile:
        return lock.isFile() && (::geteuid() != 0 || lock.ownerId() == NobodyId);
    }
    return false;
}

// A store on a copy of the bytes sees only what reached the disk, as the next run of the
// program does.
std::unique_ptr<SettingsStore> TestSettingsStore::reopenFromDisk()
{
    const QString application = u"restart%1"_s.arg(++m_reopened);
    const QString copy = SettingsStore::filePathFor(application);
    if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(configFile(), copy))
        return nullptr;
    return std::make_unique<SettingsStore>(application);
}

void TestSettingsStore::valuesSurviveRestart_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("Japanese") << u"東京"_s;
    QTest::newRow("half-width katakana") << u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s;
    QTest::newRow("outside the BMP") << u"𠮷野家"_s;
    QTest::newRow("comma") << u"Kuala Lumpur, Malaysia"_s;
    QTest::newRow("number list") << u"1,2"_s;
    QTest::newRow("lone comma") << u","_s;
    QTest::newRow("double quotes") << u"\"5.5\""_s;
    QTest::newRow("quoted list") << u"\"a,b\""_s;
    QTest::newRow("single quotes") << u"'x'"_s;
    QTest::newRow("backslashes") << u"C:\\Orva\\n\\"_s;
    QTest::newRow("equals") << u"a=b"_s;
    QTest::newRow("semicolon") << u"; not a comment"_s;
    QTest::newRow("hash") << u"# not a comment"_s;
    QTest::newRow("leading @") << u"@ByteArray(x)"_s;
    QTest::newRow("lone @") << u"@"_s;
    QTest::newRow("leading @@") << u"@@Invalid()"_s;
    QTest::newRow("section header") << u"[position]"_s;
    QTest::newRow("outer spaces") << u"  9  "_s;
    QTest::newRow("tabs") << u"\t1\t"_s;
    QTest::newRow("line break") << u"a\nb\r"_s;
    QTest::newRow("leading byte-order mark") << u"\uFEFF9"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("true") << u"true"_s;
}

void TestSettingsStore::valuesSurviveRestart()
{
    QFETCH(QString, value);
    {
        SettingsStore store(App);
        store.write(Time, u"text20"_s, value);
        // A value that leaks into the next line would take this neighbour with it.
        store.write(Time, u"text21"_s, u"after"_s);
        QCOMPARE(store.read(Time, u"text20"_s, u"absent"_s), value);
    }
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"text20"_s, u"absent"_s), value);
    QCOMPARE(restarted->read(Time, u"text21"_s, u"absent"_s), u"after"_s);
}

void TestSettingsStore::namesIgnoreLetterCase_data()
{
    QTest::addColumn<QString>("writeApp");
    QTest::addColumn<QString>("writeSection");
    QTest::addColumn<QString>("writeKey");
    QTest::addColumn<QString>("readApp");
    QTest::addColumn<QString>("readSection");
    QTest::addColumn<QString>("readKey");
    QTest::newRow("window position")
        << u"ORVA"_s << u"position"_s << u"left"_s << u"orva"_s << u"Position"_s << u"LEFT"_s;
    QTest::newRow("slot choice") << u"orva"_s << u"Time"_s << u"TIIKI1"_s << u"Orva"_s << u"time"_s
                                 << u"tiiki1"_s;
    QTest::newRow("mixed") << u"Orva"_s << u"TIME"_s << u"Text20"_s << u"ORVA"_s << u"tImE"_s
                           << u"tEXT20"_s;
}

void TestSettingsStore::namesIgnoreLetterCase()
{
    QFETCH(QString, writeApp);
    QFETCH(QString, writeSection);
    QFETCH(QString, writeKey);
    QFETCH(QString, readApp);
    QFETCH(QString, readSection);
    QFETCH(QString, readKey);
    {
        SettingsStore store(writeApp);
        QCOMPARE(store.filePath(), configFile());
        store.write(writeSection, writeKey, u"1234"_s);
        QCOMPARE(store.read(readSection, readKey), u"1234"_s);
    }
    const SettingsStore other(readApp);
    QCOMPARE(other.filePath(), configFile());
    QCOMPARE(other.read(readSection, readKey), u"1234"_s);

    const QString text = QString::fromUtf8(readFile(configFile()));
    QVERIFY2(text.contains(u'[' + writeSection.toLower() + u']'), qPrintable(text));
    QVERIFY2(text.contains(writeKey.toLower() + u'='), qPrintable(text));
}

void TestSettingsStore::fileFollowsConfigHome()
{
    QCOMPARE(SettingsStore::filePathFor(u"Orva"_s), m_home->path() + u"/orva/orva.ini"_s);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const QString unset = SettingsStore::filePathFor(u"ORVA"_s);
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(unset, QDir::homePath() + u"/.config/orva/orva.ini"_s);
}

void TestSettingsStore::absentAndEmptyEntries_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("position, integer default") << Position << u"left"_s << u"0"_s;
    QTest::newRow("time, empty default") << Time << u"text21"_s << QString();
}

void TestSettingsStore::absentAndEmptyEntries()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    {
        SettingsStore store(App);
        QCOMPARE(store.read(section, key, defaultValue), defaultValue);
        store.write(section, key, QString());
        // A stored empty text is an entry, not a missing one.
        QCOMPARE(store.read(section, key, u"absent"_s), QString());
    }
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(section, key, u"absent"_s), QString());
}

void TestSettingsStore::keysAreIndependent()
{
    const QStringList maps = {u"true"_s, u"true"_s, u"false"_s, u"true"_s};
    {
        SettingsStore store(App);
        for (int m = 0; m < maps.size(); ++m)
            store.write(Time, u"option%1"_s.arg(48 + m), maps[m]);
    }
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    for (int m = 0; m < maps.size(); ++m)
        QCOMPARE(restarted->read(Time, u"option%1"_s.arg(48 + m)), maps[m]);
}

void TestSettingsStore::handEditedFileIsLoaded()
{
    QVERIFY(QDir().mkpath(configDir()));
    // The last group's name begins with U+FEFF, as after joining two files: another group.
    const QByteArray fixture = "; edited by hand\n\n  [Time]  \n  TIIKI1 = 2\n\n"
                               "[POSITION]\nLeft=120\n[time]\ntext20=東京\n"
                               "[\xEF\xBB\xBFtime]\ntiiki1=7\n";
    QVERIFY(writeFile(configFile(), fixture));
    {
        SettingsStore store(u"orva"_s);
        QCOMPARE(store.backupPath(), QString());
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
        QCOMPARE(store.read(Position, u"left"_s, u"0"_s), u"120"_s);
        QCOMPARE(store.read(Time, u"text20"_s), u"東京"_s);
        QCOMPARE(readFile(configFile()), fixture);

        store.write(Time, u"tiiki1"_s, u"3"_s);
    }
    // The value is written where the file has it, under the file's own spelling, and nothing
    // else moves (the key-file writer puts a blank line between groups).
    const QByteArray saved = readFile(configFile());
    QCOMPARE(saved, "# orva settings, key-file format\n; edited by hand\n\n[Time]\nTIIKI1=3\n\n"
                    "[POSITION]\nLeft=120\n\n[time]\ntext20=東京\n\n"
                    "[\xEF\xBB\xBFtime]\ntiiki1=7\n"_ba);
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"3"_s);
    QCOMPARE(restarted->read(Position, u"left"_s), u"120"_s);
    QVERIFY(!QFileInfo::exists(configFile() + u".bak"_s));
}

void TestSettingsStore::sameValueWriteTouchesNothing_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("Japanese") << Time << u"text20"_s << u"東京"_s;
    QTest::newRow("empty text") << Time << u"text21"_s << QString();
    QTest::newRow("names in other letter case") << u"TIME"_s << u"Text20"_s << u"東京"_s;
}

void TestSettingsStore::sameValueWriteTouchesNothing()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    int faults = 0;
    SettingsStore store(App);
    store.setFaultHandler([&faults](const QString &) { ++faults; });
    store.write(Time, key.toLower(), value);

    // From here any save fails: the folder is moved away and a plain file takes its name.
    QVERIFY(QDir().rename(configDir(), configDir() + u".away"_s));
    QVERIFY(writeFile(configDir(), QByteArray()));

    const WarningLog log;
    store.write(section, key, value);
    QCOMPARE(faults, 0);
    QCOMPARE(log.warnings(), QStringList());

    // The block is real: another value does try to save.
    store.write(section, key, value + u'x');
    QCOMPARE(faults, 1);
}

void TestSettingsStore::writeReplacesFileAtomically()
{
    SettingsStore store(App);
    store.write(Time, u"text20"_s, u"東京"_s);
    const ino_t first = inodeOf(configFile());
    QVERIFY(first != 0);

    store.write(Time, u"tiiki1"_s, u"2"_s);
    const ino_t second = inodeOf(configFile());
    QVERIFY(second != 0);
    // A new inode means the file was renamed into place, not rewritten where it stood.
    QVERIFY(second != first);
    QCOMPARE(entriesOf(configDir()), SavedFolder);

    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"text20"_s), u"東京"_s);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"2"_s);
}

void TestSettingsStore::unwritableFileReportedOnce_data()
{
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("namesFolder"); // else the message names the file
    QTest::addColumn<bool>("atStart");     // told at start that the file cannot be read
    QTest::newRow("folder is a plain file")
        << int(FolderIsPlainFile) << u"Not a directory"_s << true << false;
    QTest::newRow("file is a folder") << int(FileIsFolder) << u"Is a directory"_s << false << true;
    QTest::newRow("read-only folder")
        << int(FolderReadOnly) << u"Permission denied"_s << true << false;
    QTest::newRow("read-only file")
        << int(FileReadOnly) << u"Permission denied"_s << false << false;
    // What cannot be read is not replaced either: its owner may still want it.
    QTest::newRow("unreadable file")
        << int(FileUnreadable) << u"Permission denied"_s << false << true;
}

void TestSettingsStore::unwritableFileReportedOnce()
{
    QFETCH(int, obstacle);
    QFETCH(QString, reason);
    QFETCH(bool, namesFolder);
    QFETCH(bool, atStart);
    const QByteArray fixture = "[time]\ntiiki1=1\n";

    bool needsPermissions = false;
    switch (Obstacle(obstacle)) {
    case FolderIsPlainFile:
        QVERIFY(writeFile(configDir(), QByteArray()));
        break;
    case FileIsFolder:
        QVERIFY(QDir().mkpath(configFile()));
        break;
    case FolderReadOnly:
        QVERIFY(QDir().mkpath(configDir()));
        QVERIFY(QFile::setPermissions(configDir(), ReadOnlyFolder));
        needsPermissions = true;
        break;
    case FileReadOnly:
    case FileUnreadable:
        QVERIFY(QDir().mkpath(configDir()));
        QVERIFY(writeFile(configFile(), fixture));
        QVERIFY(QFile::setPermissions(configDir(), Everyone));
        QVERIFY(QFile::setPermissions(
            configFile(), obstacle == FileReadOnly ? ReadOnlyFile : QFile::Permissions()));
        needsPermissions = true;
        break;
    }
    std::optional<AsOrdinaryUser> user;
    if (needsPermissions) {
        QVERIFY(QFile::setPermissions(m_home->path(), Everyone));
        user.emplace();
        if (!user->ok())
            QSKIP("running as root and cannot act as an ordinary user");
    }

    QStringList messages;
    const WarningLog log;
    {
        SettingsStore store(App);
        store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
        for (int choice = 1; choice <= 5; ++choice) {
            store.write(Time, u"tiiki1"_s, QString::number(choice));
            QCOMPARE(store.read(Time, u"tiiki1"_s), QString::number(choice));
        }
        store.write(Time, u"text20"_s, u"東京"_s);
        QCOMPARE(store.read(Time, u"text20"_s), u"東京"_s);
    }
    user.reset();

    QCOMPARE(messages.size(), 1);
    const QString heading = atStart ? u"設定を読み込めません: "_s : u"設定を保存できません: "_s;
    QCOMPARE(messages[0].section(u'\n', 0, 0), heading + configFile());
    QCOMPARE(messages[0].section(u'\n', 1, 1),
             namesFolder ? configDir() + u": "_s + reason : reason);
    // A file that could not be read says that nothing of this run will be saved.
    QCOMPARE(messages[0].count(u'\n'), atStart ? 2 : 1);
    int warningsNamingFile = 0;
    for (const QString &warning : log.warnings())
        warningsNamingFile += warning.contains(configFile()) ? 1 : 0;
    QCOMPARE(warningsNamingFile, 1);
    if (obstacle == FileReadOnly || obstacle == FileUnreadable) {
        QVERIFY(QFile::setPermissions(configFile(), QFile::ReadOwner));
        QCOMPARE(readFile(configFile()), fixture);
    }
}

void TestSettingsStore::savingResumesAfterFault()
{
    QVERIFY(writeFile(configDir(), QByteArray()));
    int faults = 0;
    {
        SettingsStore store(App);
        store.setFaultHandler([&faults](const QString &) { ++faults; });
        store.write(Time, u"tiiki1"_s, u"2"_s);
        QCOMPARE(faults, 1);

        QVERIFY(QFile::remove(configDir()));
        store.write(Time, u"tiiki2"_s, u"3"_s);
        QCOMPARE(faults, 1);
    }
    // The value whose save failed reached the disk with the next write.
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"2"_s);
    QCOMPARE(restarted->read(Time, u"tiiki2"_s), u"3"_s);
}

void TestSettingsStore::brokenFileKeptAsBackup_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("earlierBackups");

    // 東京 in a legacy Japanese encoding: decoding it would turn it into replacement characters.
    QTest::newRow("not UTF-8") << QByteArray("[time]\ntiiki1=2\ntext20=\x93\x8c\x8b\x9e\n") << 0;
    QTest::newRow("NUL bytes") << QByteArray("[time]\ntiiki1=2\0\0\0\n", 18) << 0;
    QTest::newRow("UTF-8 cut short at the end")
        << QByteArray("[time]\ntiiki1=2\ntext20=\xE6\x9D") << 0;
    QTest::newRow("UTF-16, earlier backups in the way")
        << QByteArray("\xff\xfe[\0t\0i\0m\0e\0]\0", 14) << 2;
}

void TestSettingsStore::brokenFileKeptAsBackup()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, earlierBackups);

    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), bytes));
    auto backupName = [this](int n) {
        return n == 0 ? configFile() + u".bak"_s : configFile() + u".bak.%1"_s.arg(n);
    };
    for (int n = 0; n < earlierBackups; ++n)
        QVERIFY(writeFile(backupName(n), "older " + QByteArray::number(n)));

    {
        SettingsStore store(App);
        QCOMPARE(store.backupPath(), backupName(earlierBackups));
        QCOMPARE(store.read(Time, u"tiiki1"_s, u"absent"_s), u"absent"_s);
        store.write(Time, u"tiiki1"_s, u"5"_s);
    }

    QCOMPARE(readFile(backupName(earlierBackups)), bytes);
    for (int n = 0; n < earlierBackups; ++n)
        QCOMPARE(readFile(backupName(n)), "older " + QByteArray::number(n));

    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->backupPath(), QString());
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"5"_s);
}

void TestSettingsStore::handEditedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("kept"); // what the file still holds after a save

    const QByteArray keyFile = "# orva settings, key-file format\n";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[time]\ntext20=東京\n")
                                     << u"text20"_s << u"東京"_s << QByteArray("\ntext20=東京\n");
    QTest::newRow("# comment") << QByteArray("[time]\n# chosen by hand\ntext20=東京\n")
                               << u"text20"_s << u"東京"_s << QByteArray("\n# chosen by hand\n");
    QTest::newRow("; comment") << QByteArray("; chosen by hand\n[time]\ntext20=東京\n")
                               << u"text20"_s << u"東京"_s << QByteArray("\n; chosen by hand\n");
    QTest::newRow("line that is no entry")
        << QByteArray("[time]\ntiiki1=2\nthis line is no entry\ntext20=東京\n") << u"text20"_s
        << u"東京"_s << QByteArray("\nthis line is no entry\n");
    QTest::newRow("section header not closed")
        << QByteArray("[time\ntiiki2=2\n[time]\ntext20=東京\n") << u"text20"_s << u"東京"_s
        << QByteArray("\n[time\ntiiki2=2\n");
    QTest::newRow("section header not closed, last in the file")
        << QByteArray("[time]\ntext20=東京\n[time\ntiiki2=2\n") << u"text20"_s << u"東京"_s
        << QByteArray("\n[time\ntiiki2=2\n");
    // The parser takes no vertical tab for white space: such a line is no section header
    // (the entries under it stay in their section) and no comment, and is kept as it stood.
    QTest::newRow("vertical tab before a section header")
        << QByteArray("[time]\ntext20=大阪\n\v[other]\ntext20=東京\n") << u"text20"_s << u"東京"_s
        << QByteArray("\n\v[other]\n");
    QTest::newRow("vertical tab before a comment")
        << QByteArray("[time]\n\v# chosen by hand\ntext20=東京\n") << u"text20"_s << u"東京"_s
        << QByteArray("\n\v# chosen by hand\n");
    QTest::newRow("comment that looks like a carried line")
        << QByteArray("[time]\ntext20=東京\n#\x01[position]\n") << u"text20"_s << u"東京"_s
        << QByteArray("\n#\x01[position]\n");
    QTest::newRow("entry before any section")
        << QByteArray("tiiki1=3\n[time]\ntext20=東京\n") << u"text20"_s << u"東京"_s
        << QByteArray("\ntiiki1=3\n");
    QTest::newRow("trailing backslash") << QByteArray("[time]\ntext2=C:\\\ntext20=東京\n")
                                        << u"text2"_s << u"C:\\"_s << QByteArray("\ntext20=東京\n");
    QTest::newRow("unquoted comma")
        << QByteArray("[time]\ntext2=Kuala Lumpur, Malaysia\n") << u"text2"_s
        << u"Kuala Lumpur, Malaysia"_s << QByteArray("\ntext2=Kuala Lumpur, Malaysia\n");
    QTest::newRow("CR LF line ends") << QByteArray("[time]\r\ntext20=東京\r\n") << u"text20"_s
                                     << u"東京"_s << QByteArray("\ntext20=東京\n");
    QTest::newRow("key-file escapes")
        << keyFile + "[time]\ntext2=\\sa\\\\b\\s\n"
        << u"text2"_s << u" a\\b "_s << QByteArray("\ntext2=\\sa\\\\b\\s\n");
    // Lines may end in CR, LF, CR LF or stray CRs before a LF; none of it is part of a value.
    QTest::newRow("CR line ends after the format line")
        << "# orva settings, key-file format\r[time]\rtext20=東京\rtiiki1=2\r"_ba << u"text20"_s
        << u"東京"_s << QByteArray("\ntext20=東京\ntiiki1=2\n");
    QTest::newRow("CR CR LF line ends")
        << "[time]\r\r\ntiiki1=2\r\r\ntext20=東京\r\r\n"_ba << u"text20"_s << u"東京"_s
        << QByteArray("\ntiiki1=2\ntext20=東京\n");
    QTest::newRow("CR alone in a plain key file")
        << "[time]\rtext20=東京\r"_ba << u"text20"_s << u"東京"_s << QByteArray("\ntext20=東京\n");
    QTest::newRow("runs of CRs alone")
        << "[time]\rtiiki1=2\r\r\r\rtext20=東京\r\r\r"_ba << u"text20"_s << u"東京"_s
        << QByteArray("\ntiiki1=2\n\n\n\ntext20=東京\n");
    // Lines plainly of the format's own letters are taken without asking the parser; these
    // are read exactly as the parser reads them.
    QTest::newRow("blanks around the equals sign")
        << "[time]\n  text20 \t= 東京\n"_ba << u"text20"_s << u"東京"_s
        << QByteArray("\ntext20=東京\n");
    QTest::newRow("header with blanks after it")
        << "[time] \t\ntext20=東京\n"_ba << u"text20"_s << u"東京"_s
        << QByteArray("\n[time]\ntext20=東京\n");
    QTest::newRow("header with a form feed after it")
        << "[time]\f\ntext20=東京\n"_ba << u"text20"_s << QString()
        << QByteArray("\n[time]\f\ntext20=東京\n");
    QTest::newRow("names of other letters")
        << "[時間]\nキー 1=1\n[time]\ntext20=東京\n"_ba << u"text20"_s << u"東京"_s
        << QByteArray("[時間]\nキー 1=1\n");
    QTest::newRow("vertical tab before a name") << "[time]\n\vtext20=東京\n"_ba << u"text20"_s
                                                << QString() << QByteArray("\n\vtext20=東京\n");
    QTest::newRow("equals sign first")
        << "[time]\n=1\ntext20=東京\n"_ba << u"text20"_s << u"東京"_s << QByteArray("\n=1\n");
    QTest::newRow("encoding named in a later section")
        << "[time]\ntext20=東京\n[other]\nEncoding=latin1\n"_ba << u"text20"_s << u"東京"_s
        << QByteArray("\n[other]\nEncoding=latin1\n");
    // Only the first section refuses it, and a section opened again after a broken header is
    // one section: the entry stays under its own header, not under the broken one.
    QTest::newRow("encoding in a later section opened again")
        << "[other]\n[time]\n[x\n[time]\nEncoding=latin1\n"_ba << u"Encoding"_s << u"latin1"_s
        << QByteArray("\n[time]\nEncoding=latin1\n");
    QTest::newRow("format line with a trailing space")
        << "# orva settings, key-file format \n[time]\ntext20=\"東京\"\n"_ba << u"text20"_s
        << u"\"東京\""_s << QByteArray("format\n[time]\ntext20=\"東京\"\n");
    QTest::newRow("trailing backslash in the current format")
        << keyFile + "[time]\ntext20=東京\\\n"
        << u"text20"_s << u"東京\\"_s << QByteArray("\ntext20=東京\\\n");
    QTest::newRow("escapes before a trailing backslash")
        << keyFile + "[time]\ntext2=\\sC:\\\\\\\n"
        << u"text2"_s << u" C:\\\\"_s << QByteArray("\ntext2=\\sC:\\\\\\\n");
    QTest::newRow("backslash that is no key-file escape")
        << keyFile + "[time]\ntext2=C:\\Orva\n"
        << u"text2"_s << u"C:\\Orva"_s << QByteArray("\ntext2=C:\\Orva\n");
}

void TestSettingsStore::handEditedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QByteArray, kept);

    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), bytes));
    {
        SettingsStore store(App);
        QCOMPARE(store.backupPath(), QString());
        QCOMPARE(store.read(Time, key), expected);
        // Reading alone writes nothing.
        QCOMPARE(readFile(configFile()), bytes);
        store.write(Time, u"tiiki9"_s, u"5"_s);
    }
    const QByteArray saved = readFile(configFile());
    QVERIFY2(saved.contains(kept), saved.constData());
    QCOMPARE(saved.count("# orva settings"), 1);
    QVERIFY(!saved.contains('\r'));
    QVERIFY(!QFileInfo::exists(configFile() + u".bak"_s));
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, key), expected);
    QCOMPARE(restarted->read(Time, u"tiiki9"_s), u"5"_s);
}

// Two running copies of the program share the file; each save starts from the file as it is.
void TestSettingsStore::instancesKeepEachOthersChoices()
{
    SettingsStore first(App);
    SettingsStore second(App);
    QHash<const SettingsStore *, std::pair<quint64, QStringList>> seen;
    const QStringList keys{u"tiiki1"_s, u"tiiki2"_s, u"tiiki3"_s};
    // Whatever a reader made of the values stays right as long as the revision stays.
    const auto checkRevision = [&](const SettingsStore &store) {
        QStringList values;
        for (const QString &key : keys)
            values.append(store.read(Time, key));
        const auto before = seen.value(&store, {quint64(-1), QStringList()});
        seen.insert(&store, {store.revision(), values});
        return before.first != store.revision() || before.second == values;
    };
    QVERIFY(checkRevision(first));
    QVERIFY(checkRevision(second));

    const quint64 start = first.revision();
    first.write(Time, u"tiiki1"_s, u"2"_s);
    QVERIFY(first.revision() != start);
    const quint64 afterWrite = first.revision();
    first.write(Time, u"tiiki1"_s, u"2"_s);
    QCOMPARE(first.revision(), afterWrite);
    QVERIFY(checkRevision(first));

    second.write(Time, u"tiiki2"_s, u"3"_s);
    QCOMPARE(second.read(Time, u"tiiki1"_s), u"2"_s);
    QVERIFY(checkRevision(second));
    first.write(Time, u"tiiki3"_s, u"4"_s);
    QCOMPARE(first.read(Time, u"tiiki2"_s), u"3"_s);
    QVERIFY(checkRevision(first));

    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"2"_s);
    QCOMPARE(restarted->read(Time, u"tiiki2"_s), u"3"_s);
    QCOMPARE(restarted->read(Time, u"tiiki3"_s), u"4"_s);
}

void TestSettingsStore::notRegularFileLeftAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("FIFO") << int(Fifo);
    QTest::newRow("link to a device") << int(LinkToDevice);
    QTest::newRow("socket") << int(Socket);
}

// Opening a FIFO would block the program before its window shows; replacing a device or a
// socket by a file would break what they are for.
void TestSettingsStore::notRegularFileLeftAlone()
{
    QFETCH(int, kind);
    QVERIFY(QDir().mkpath(configDir()));
    const QByteArray path = QFile::encodeName(configFile());
    int socketFd = -1;
    switch (NotRegular(kind)) {
    case Fifo:
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        break;
    case LinkToDevice:
        QCOMPARE(::symlink("/dev/null", path.constData()), 0);
        break;
    case Socket: {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        break;
    }
    }
    struct stat before
    {
    };
    QCOMPARE(::lstat(path.constData(), &before), 0);

    QStringList messages;
    {
        SettingsStore store(App);
        store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
        // Told at start, not only at the first save.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(store.read(Time, u"tiiki1"_s, u"absent"_s), u"absent"_s);
        store.write(Time, u"tiiki1"_s, u"2"_s);
        store.write(Time, u"tiiki2"_s, u"3"_s);
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
        QVERIFY(store.hasPendingWrites());
    }
    if (socketFd >= 0)
        ::close(socketFd);

    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(u"通常のファイルではありません"_s), qPrintable(messages[0]));
    struct stat after
    {
    };
    QCOMPARE(::lstat(path.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(entriesOf(configDir()), QStringList{u"orva.ini"_s});
    if (kind == LinkToDevice) {
        struct stat device
        {
        };
        QCOMPARE(::stat("/dev/null", &device), 0);
        QVERIFY(S_ISCHR(device.st_mode));
    }
}

// A user who keeps the settings elsewhere and links them in keeps the link.
void TestSettingsStore::linkedFileReplacedWhereItIs()
{
    const QString elsewhere = m_home->path() + u"/dotfiles"_s;
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(configDir()));
    const QString real = elsewhere + u"/orva.ini"_s;
    QVERIFY(writeFile(real, "[time]\ntext20=東京\n"));
    QVERIFY(QFile::link(real, configFile()));
    {
        SettingsStore store(App);
        QCOMPARE(store.read(Time, u"text20"_s), u"東京"_s);
        store.write(Time, u"tiiki1"_s, u"4"_s);
        QVERIFY(!store.hasPendingWrites());
    }
    QCOMPARE(QFileInfo(configFile()).symLinkTarget(), real);
    QCOMPARE(entriesOf(elsewhere), QStringList{u"orva.ini"_s});
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"text20"_s), u"東京"_s);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"4"_s);
}

void TestSettingsStore::readOnlyStoreChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a settings file") << QByteArray("[time]\ntiiki1=2\n");
    // A start would move this aside; a command that only prints must not.
    QTest::newRow("no text") << QByteArray("[time]\ntiiki1=\0\xff\n", 16);
}

// What --at reads the file with: the folder stays as it is, whatever it holds, and writes
// stay in memory.
void TestSettingsStore::readOnlyStoreChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), bytes));
    QVERIFY(writeFile(configDir() + u"/.orva.ini.saving-Ab12Cd"_s, "[time]\ntiiki1=9\n"));
    const QStringList before = entriesOf(configDir());
    {
        SettingsStore store(App, SettingsStore::ReadOnly{});
        QCOMPARE(store.read(Time, u"tiiki1"_s), bytes.contains('\0') ? QString() : u"2"_s);
        store.write(Time, u"tiiki1"_s, u"4"_s);
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"4"_s);
    }
    QCOMPARE(entriesOf(configDir()), before);
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestSettingsStore::leftoverTemporariesRemoved_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("beside the file") << false;
    QTest::newRow("beside the target of a link") << true;
}

// A start removes what a killed save of this program left, and nothing that may be the user's:
// GLib's temporaries are named like a user's `orva.ini.backup`, the store's own are not.
void TestSettingsStore::leftoverTemporariesRemoved()
{
    QFETCH(bool, linked);
    QVERIFY(QDir().mkpath(configDir()));
    const QString folder = linked ? m_home->path() + u"/notes"_s : configDir();
    const QString name = linked ? u"notes.txt"_s : u"orva.ini"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + u'/' + name, "[time]\ntiiki1=2\n"));
    if (linked)
        QVERIFY(QFile::link(folder + u'/' + name, configFile()));

    const QString own = u'.' + name + u".saving-"_s;
    const QStringList leftovers{own + u"Ab12Cd"_s, own + u"x9Z0qQ"_s};
    const QStringList users{name + u".backup"_s, name + u".old001"_s, name + u".Ab12Cd"_s,
                            name + u".bak"_s,    own + u"Ab12C"_s,    own + u"Ab12Cd7"_s};
    for (const QString &file : leftovers + users)
        QVERIFY(writeFile(folder + u'/' + file, "[time]\ntiiki1=9\n"));
    // Named as the store's temporaries, but no file a save makes: a folder and a link.
    QVERIFY(QDir().mkpath(folder + u'/' + own + u"AAAAAA"_s));
    QVERIFY(QFile::link(folder + u'/' + name + u".bak"_s, folder + u'/' + own + u"LINKED"_s));

    {
        SettingsStore store(App);
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
        store.write(Time, u"tiiki2"_s, u"3"_s);
        QVERIFY(!store.hasPendingWrites());
    }
    QStringList expected = users + QStringList{name, own + u"AAAAAA"_s, own + u"LINKED"_s};
    if (!linked)
        expected.append(u"orva.ini.lock"_s);
    expected.sort();
    QCOMPARE(entriesOf(folder), expected);
    if (linked)
        QCOMPARE(entriesOf(configDir()), SavedFolder);
}

// A full disk, without root or a special filesystem: a file-size limit makes every write
// beyond the old size fail.
void TestSettingsStore::fullFileKeepsItsBytes()
{
    {
        SettingsStore store(App);
        store.write(Time, u"text20"_s, u"東京"_s);
        store.write(Time, u"tiiki1"_s, u"1"_s);
    }
    const QByteArray old = readFile(configFile());
    QVERIFY(!old.isEmpty());

    const QString file = configFile();
    const int code = exitCodeInChild([&old, &file] {
        std::signal(SIGXFSZ, SIG_IGN);
        QStringList messages;
        SettingsStore store(App);
        store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = rlim_t(old.size());
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 11;
        // A change early in the file, so that a file rewritten in place would differ from
        // the old one within the old length.
        store.write(Time, u"text20"_s, QString(200, u'x'));
        store.write(Time, u"text4"_s, QString(100, u'y'));
        if (messages.size() != 1)
            return 12;
        if (!messages[0].contains(QString::fromUtf8(std::strerror(EFBIG))))
            return 13;
        if (readFile(file) != old || !store.hasPendingWrites())
            return 14;
        limit.rlim_cur = unlimited;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 15;
        store.write(Time, u"tiiki1"_s, u"2"_s);
        return messages.size() == 1 && !store.hasPendingWrites() ? 0 : 16;
    });
    QCOMPARE(code, 0);

    QCOMPARE(entriesOf(configDir()), SavedFolder);
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"text20"_s), QString(200, u'x'));
    QCOMPARE(restarted->read(Time, u"text4"_s), QString(100, u'y'));
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"2"_s);
}

void TestSettingsStore::killedSavesLeaveOldOrNew_data()
{
    QTest::addColumn<int>("perBatch");
    QTest::newRow("one write per save") << 1;
    QTest::newRow("four writes per batch") << 4;
}

// Every save replaces the whole file, so after a kill at any moment the file holds the values
// of some prefix of the writes made: each key its old or its new value, and a batch's writes
// all or none.
void TestSettingsStore::killedSavesLeaveOldOrNew()
{
    QFETCH(int, perBatch);
    const QStringList keys{u"text1"_s, u"text2"_s, u"text19"_s, u"text20"_s};
    QStringList state;
    {
        SettingsStore store(App);
        for (const QString &key : keys) {
            store.write(Time, key, u"start"_s);
            state.append(u"start"_s);
        }
    }
    auto *random = QRandomGenerator::global();
    int killedMidSave = 0;
    for (int round = 0; round < 300; ++round) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            SettingsStore store(App);
            for (qsizetype j = 0;;) {
                const SettingsStore::Batch batch(store);
                for (int n = 0; n < perBatch; ++n, ++j)
                    store.write(Time, keys[j % keys.size()], u"%1:%2"_s.arg(round).arg(j));
            }
        }
        ::usleep(useconds_t(random->bounded(200, 4000)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        killedMidSave += entriesOf(configDir()).size() > SavedFolder.size() ? 1 : 0;

        SettingsStore store(App);
        QCOMPARE(store.backupPath(), QString());
        QStringList found;
        qsizetype writes = 0;
        for (const QString &key : keys) {
            found.append(store.read(Time, key));
            const QString prefix = u"%1:"_s.arg(round);
            if (found.last().startsWith(prefix))
                writes = std::max(writes, found.last().mid(prefix.size()).toLongLong() + 1);
        }
        QCOMPARE(writes % perBatch, 0);
        QStringList expected = state;
        for (qsizetype j = 0; j < writes; ++j)
            expected[j % keys.size()] = u"%1:%2"_s.arg(round).arg(j);
        QCOMPARE(found, expected);
        state = found;
        QCOMPARE(entriesOf(configDir()), SavedFolder);
    }
    // Some kills did land inside a save, leaving its temporary file for the next start.
    QVERIFY(killedMidSave > 0);
}

// A file that is not text and cannot be moved aside is the user's last copy: the program runs
// on an empty memory and never saves over it.
void TestSettingsStore::unkeptBrokenFileNeverReplaced()
{
    const QByteArray bytes("[time]\ntiiki1=2\0\0", 17);
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), bytes));
    QVERIFY(QFile::setPermissions(m_home->path(), Everyone));
    QVERIFY(QFile::setPermissions(configDir(), ReadOnlyFolder));
    QVERIFY(QFile::setPermissions(configFile(), Everyone));
    AsOrdinaryUser user;
    if (!user.ok())
        QSKIP("running as root and cannot act as an ordinary user");

    QStringList messages;
    SettingsStore store(App);
    store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(store.backupPath(), QString());
    QCOMPARE(store.read(Time, u"tiiki1"_s, u"absent"_s), u"absent"_s);
    store.write(Time, u"tiiki1"_s, u"3"_s);
    store.write(Time, u"tiiki2"_s, u"4"_s);
    QCOMPARE(store.read(Time, u"tiiki1"_s), u"3"_s);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(u"Permission denied"_s), qPrintable(messages[0]));
    QCOMPARE(readFile(configFile()), bytes);
    QCOMPARE(entriesOf(configDir()), QStringList{u"orva.ini"_s});
}

// A user's file at mode 000 at start: the run works from memory (the splash finds no first-run
// flag and opens the first-run dialog, whose defaults stay in memory) and nothing of it lands
// on the file, not even after the permission comes back.
void TestSettingsStore::unreadableFileNeverReplacedInThatRun()
{
    QByteArray fixture = "# orva settings, key-file format\n[position]\nleft=1200\nwinstate=2\n"
                         "[time]\noption47=true\ntext19=-5\ntext20=ニューヨーク\n";
    for (int k = 1; k <= 9; ++k)
        fixture += "tiiki" + QByteArray::number(k) + "=5\n";
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), fixture));
    QVERIFY(QFile::setPermissions(m_home->path(), Everyone));
    QVERIFY(QFile::setPermissions(configDir(), Everyone));
    QVERIFY(QFile::setPermissions(configFile(), QFile::Permissions()));
    std::optional<AsOrdinaryUser> user;
    user.emplace();
    if (!user->ok())
        QSKIP("running as root and cannot act as an ordinary user");

    QStringList messages;
    SettingsStore store(App);
    store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(u"設定を読み込めません: "_s + configFile()),
             qPrintable(messages[0]));
    QVERIFY(store.isReadOnlyRun());
    QCOMPARE(store.read(Time, u"option47"_s), QString());
    {
        const SettingsStore::Batch firstRunOk(store);
        for (int k = 1; k <= 9; ++k)
            store.write(Time, u"tiiki%1"_s.arg(k), u"1"_s);
        store.write(Time, u"option47"_s, u"true"_s);
        store.write(Time, u"text19"_s, u"9"_s);
    }
    QCOMPARE(store.read(Time, u"text19"_s), u"9"_s);

    // The permission comes back while the program runs; the exit still saves nothing.
    user.reset();
    QVERIFY(QFile::setPermissions(configFile(), QFile::ReadOwner | QFile::WriteOwner));
    store.write(Position, u"winstate"_s, u"0"_s);
    store.write(Time, u"tiiki1"_s, u"3"_s);
    QCOMPARE(store.read(Position, u"winstate"_s), u"0"_s);
    QVERIFY(store.hasPendingWrites());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(readFile(configFile()), fixture);
    QCOMPARE(entriesOf(configDir()), QStringList{u"orva.ini"_s});

    // A later run reads the file: that run saves again.
    SettingsStore later(App);
    QVERIFY(!later.isReadOnlyRun());
    QCOMPARE(later.read(Time, u"text20"_s), u"ニューヨーク"_s);
    later.write(Time, u"tiiki1"_s, u"2"_s);
    QVERIFY(!later.hasPendingWrites());
}

void TestSettingsStore::sameValueSavedWhenFileChanged_data()
{
    QTest::addColumn<bool>("byHand"); // else by another running copy
    QTest::newRow("another copy") << false;
    QTest::newRow("hand edit") << true;
}

// Copy A writes 1, copy B (or an editor) 3, A's user picks 1 again: the file must say 1.
void TestSettingsStore::sameValueSavedWhenFileChanged()
{
    QFETCH(bool, byHand);
    SettingsStore first(App);
    first.write(Time, u"tiiki1"_s, u"1"_s);
    first.write(Time, u"text20"_s, u"東京"_s);
    if (byHand) {
        QByteArray bytes = readFile(configFile());
        bytes.replace("tiiki1=1", "tiiki1=3");
        QVERIFY(writeFile(configFile(), bytes));
    } else {
        SettingsStore second(App);
        second.write(Time, u"tiiki1"_s, u"3"_s);
    }
    first.write(Time, u"tiiki1"_s, u"1"_s);
    QCOMPARE(first.read(Time, u"tiiki1"_s), u"1"_s);
    auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"1"_s);
    QCOMPARE(restarted->read(Time, u"text20"_s), u"東京"_s);

    // A restart that writes what the file holds leaves its bytes and its time alone.
    const QByteArray bytes = readFile(configFile());
    const FileStampForTest before = stamp();
    SettingsStore again(App);
    again.write(Time, u"tiiki1"_s, u"1"_s);
    again.write(Time, u"text20"_s, u"東京"_s);
    QCOMPARE(stamp(), before);
    QCOMPARE(readFile(configFile()), bytes);
}

// Two copies saving as fast as they can, each its own keys: every write of both is on disk.
void TestSettingsStore::copiesNeverLoseAWrite_data()
{
    QTest::addColumn<int>("form");
    QTest::newRow("lock file") << int(NoLockFile);
    QTest::newRow("folder at the lock's name") << int(FolderAtLock);
    QTest::newRow("FIFO at the lock's name") << int(FifoAtLock);
    QTest::newRow("link at the lock's name") << int(LinkAtLock);
    QTest::newRow("dangling link at the lock's name") << int(DanglingLinkAtLock);
    QTest::newRow("another user's lock file") << int(OthersLockFile);
}

// Three copies make their choices at once: every one of them is in the file at the end, and
// each copy's last choice of a key it keeps changing, whatever stands at the lock's name.
void TestSettingsStore::copiesNeverLoseAWrite()
{
    QFETCH(int, form);
    constexpr int Copies = 3;
    constexpr int Writes = 120;
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(plantLock(LockForm(form)));
    {
        SettingsStore(App).write(Time, u"start"_s, u"1"_s);
    }
    std::array<pid_t, Copies> copies{};
    for (int c = 0; c < Copies; ++c) {
        copies[c] = ::fork();
        QVERIFY(copies[c] >= 0);
        if (copies[c] == 0) {
            SettingsStore store(App);
            int faults = 0;
            store.setFaultHandler([&faults](const QString &message) {
                // Only the lock file's own trouble may be told, and it is no failure.
                if (!message.contains(u"orva.ini.lock"_s))
                    ++faults;
            });
            for (int n = 0; n < Writes; ++n) {
                store.write(Time, u"copy%1_%2"_s.arg(c).arg(n), QString::number(n));
                store.write(Time, u"tiiki%1"_s.arg(c + 1), QString::number(n % 5 + 1));
            }
            const bool saved = store.savePending(SettingsStore::FinalLockWaitMs);
            ::_exit(faults == 0 && saved ? 0 : 1);
        }
    }
    for (pid_t copy : copies) {
        int status = 0;
        QCOMPARE(::waitpid(copy, &status, 0), copy);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QStringList lost;
    for (int c = 0; c < Copies; ++c) {
        for (int n = 0; n < Writes; ++n) {
            if (restarted->read(Time, u"copy%1_%2"_s.arg(c).arg(n)) != QString::number(n))
                lost.append(u"copy%1_%2"_s.arg(c).arg(n));
        }
        if (restarted->read(Time, u"tiiki%1"_s.arg(c + 1)) != QString::number((Writes - 1) % 5 + 1))
            lost.append(u"tiiki%1"_s.arg(c + 1));
    }
    QCOMPARE(lost, QStringList());
    QVERIFY(lockStandsAsPlanted(LockForm(form)));
}

// A second copy starting (and cleaning up) while the first one saves must not take the first
// copy's temporary file from under it.
void TestSettingsStore::startLeavesAnotherCopysSaveAlone()
{
    {
        SettingsStore(App).write(Time, u"start"_s, u"1"_s);
    }
    const pid_t saver = ::fork();
    QVERIFY(saver >= 0);
    if (saver == 0) {
        SettingsStore store(App);
        int faults = 0;
        store.setFaultHandler([&faults](const QString &) { ++faults; });
        for (int n = 0; n < 300; ++n)
            store.write(Time, u"text20"_s, QString::number(n));
        ::_exit(faults == 0 && !store.hasPendingWrites() ? 0 : 1);
    }
    int status = 0;
    int starts = 0;
    while (::waitpid(saver, &status, WNOHANG) == 0) {
        const SettingsStore starting(App);
        ++starts;
    }
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(starts > 0);
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"text20"_s), u"299"_s);
}

// A copy in the middle of a save (or stuck there) holds the lock: a write waits for it only a
// blink, is never saved around it, and reaches the file once the lock is free.
void TestSettingsStore::busyLockMeansALaterSave()
{
    SettingsStore store(App);
    store.write(Time, u"tiiki1"_s, u"1"_s);
    const QByteArray before = readFile(configFile());
    // flock() locks belong to an open file: this one conflicts with the store's own.
    const int holder =
        ::open(QFile::encodeName(configFile() + u".lock"_s).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);

    store.write(Time, u"tiiki1"_s, u"2"_s);
    QVERIFY(store.hasPendingWrites());
    QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
    // Several retries come and go while the lock stays taken.
    QTest::qWait(4 * SettingsStore::RetryMs);
    QVERIFY(store.hasPendingWrites());
    QCOMPARE(readFile(configFile()), before);

    ::close(holder);
    QTRY_VERIFY(!store.hasPendingWrites());
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"2"_s);
}

// The store's end (the program's exit) waits a while longer for a save still pending.
void TestSettingsStore::lastSaveWaitsForTheLock()
{
    QVERIFY(QDir().mkpath(configDir()));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        const int fd = ::open(QFile::encodeName(configFile() + u".lock"_s).constData(),
                              O_RDWR | O_CREAT, 0600);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        const char done = locked ? 'y' : 'n';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(1);
        ::usleep(300 * 1000);
        ::_exit(0);
    }
    char answer = 0;
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
    QCOMPARE(answer, 'y');
    {
        SettingsStore store(App);
        store.write(Time, u"tiiki1"_s, u"3"_s);
        QVERIFY(store.hasPendingWrites());
    }
    int status = 0;
    QCOMPARE(::waitpid(holder, &status, 0), holder);
    ::close(ready[0]);
    ::close(ready[1]);
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki1"_s), u"3"_s);
}

// Another copy stopped (SIGSTOP: a debugger, a slow disk) while it holds the lock, then let
// go: neither copy's choices are lost, the stopped one's older save included.
void TestSettingsStore::stoppedCopyHoldingTheLock()
{
    {
        SettingsStore(App).write(Time, u"start"_s, u"1"_s);
    }
    const QString stopFile = m_home->path() + u"/stop"_s;
    const pid_t other = ::fork();
    QVERIFY(other >= 0);
    if (other == 0) {
        SettingsStore store(App);
        int n = 0;
        for (; n < 1000000 && !QFileInfo::exists(stopFile); ++n)
            store.write(Time, u"text20"_s, QString::number(n));
        store.write(Time, u"text21"_s, QString::number(n - 1));
        ::_exit(store.savePending(SettingsStore::FinalLockWaitMs) ? 0 : 1);
    }
    const QByteArray lockPath = QFile::encodeName(configFile() + u".lock"_s);
    const auto heldByOther = [&lockPath] {
        const int probe = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
        if (probe < 0)
            return false;
        const bool busy = ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(probe);
        return busy;
    };
    // Stops the other copy until it is caught holding the lock.
    bool caught = false;
    for (int tries = 0; tries < 5000 && !caught; ++tries) {
        QCOMPARE(::kill(other, SIGSTOP), 0);
        int status = 0;
        QCOMPARE(::waitpid(other, &status, WUNTRACED), other);
        QVERIFY2(WIFSTOPPED(status), "the other copy ended before it was caught");
        caught = heldByOther();
        if (!caught) {
            QCOMPARE(::kill(other, SIGCONT), 0);
            ::usleep(200);
        }
    }
    QVERIFY2(caught, "the other copy was never stopped inside a save");
    const QByteArray before = readFile(configFile());
    {
        SettingsStore store(App);
        store.write(u"orvanta"_s, u"realzones"_s, u"true"_s);
        QVERIFY(store.hasPendingWrites());
        QCOMPARE(readFile(configFile()), before);
        QCOMPARE(::kill(other, SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!store.hasPendingWrites(), 20000);
    }
    QVERIFY(writeFile(stopFile, QByteArray()));
    int status = 0;
    QCOMPARE(::waitpid(other, &status, 0), other);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(u"orvanta"_s, u"realzones"_s), u"true"_s);
    QVERIFY(!restarted->read(Time, u"text21"_s).isEmpty());
    QCOMPARE(restarted->read(Time, u"text20"_s), restarted->read(Time, u"text21"_s));
}

void TestSettingsStore::plantedLockToldOnce_data()
{
    QTest::addColumn<int>("form");
    QTest::newRow("folder") << int(FolderAtLock);
    QTest::newRow("FIFO") << int(FifoAtLock);
    QTest::newRow("link") << int(LinkAtLock);
    QTest::newRow("dangling link") << int(DanglingLinkAtLock);
    QTest::newRow("another user's file") << int(OthersLockFile);
}

// Something planted at the lock's name is told once, by name, and saves are then serialised
// on the settings folder: a copy holding the folder's lock holds up this one's save.
void TestSettingsStore::plantedLockToldOnce()
{
    QFETCH(int, form);
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(plantLock(LockForm(form)));
    QStringList messages;
    SettingsStore store(App);
    store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
    store.write(Time, u"tiiki1"_s, u"2"_s);
    store.write(Time, u"tiiki2"_s, u"3"_s);
    QVERIFY(!store.hasPendingWrites());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(configFile() + u".lock"_s), qPrintable(messages[0]));

    const int folder = ::open(QFile::encodeName(configDir()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(folder >= 0);
    QCOMPARE(::flock(folder, LOCK_EX | LOCK_NB), 0);
    store.write(Time, u"tiiki3"_s, u"4"_s);
    QVERIFY(store.hasPendingWrites());
    ::close(folder);
    QTRY_VERIFY(!store.hasPendingWrites());
    QCOMPARE(messages.size(), 1);
    QVERIFY(lockStandsAsPlanted(LockForm(form)));
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki3"_s), u"4"_s);
}

// Why the store names its own temporaries: GLib's atomic save puts the file's name plus six
// letters or digits beside it, a name that a user's `orva.ini.backup` also has, so a clean-up
// of GLib's leftovers cannot tell them from the user's files.
void TestSettingsStore::glibTemporariesLookLikeUsersFiles()
{
    QVERIFY(QDir().mkpath(configDir()));
    FolderWatch watch(configDir(), IN_CREATE);
    QVERIFY(watch.ok());
    QVERIFY(g_file_set_contents_full(QFile::encodeName(configFile()).constData(), "[time]\n", -1,
                                     G_FILE_SET_CONTENTS_CONSISTENT, 0666, nullptr));
    QStringList created;
    for (const auto &[mask, name] : watch.events())
        created.append(name);
    QCOMPARE(created.size(), 1);
    static const QRegularExpression userLike(u"^orva\\.ini\\.[A-Za-z0-9]{6}$"_s);
    QVERIFY2(userLike.match(created[0]).hasMatch(), qPrintable(created[0]));
    QVERIFY(userLike.match(u"orva.ini.backup"_s).hasMatch());
}

void TestSettingsStore::oversizedFileNeitherReadNorReplaced_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sparse"); // else text, a key file that merely is too long
    QTest::newRow("text just over the limit") << SettingsStore::MaxReadSize + 1 << false;
    QTest::newRow("2 GiB sparse file") << (qint64(2) << 30) << true;
}

// Reading a huge file whole held the start for many seconds and took gigabytes.
void TestSettingsStore::oversizedFileNeitherReadNorReplaced()
{
    QFETCH(qint64, size);
    QFETCH(bool, sparse);
    QVERIFY(QDir().mkpath(configDir()));
    if (sparse) {
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    } else {
        QByteArray text = "[time]\ntiiki1=2\n";
        while (text.size() < size)
            text += "# " + QByteArray(76, 'x') + '\n';
        text.truncate(size - 1);
        text += '\n';
        QVERIFY(writeFile(configFile(), text));
    }
    const FileStampForTest before = stamp();
    QCOMPARE(before.size, size);

    QStringList messages;
    {
        SettingsStore store(App);
        store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
        QVERIFY(store.isReadOnlyRun());
        QCOMPARE(store.backupPath(), QString());
        QCOMPARE(store.read(Time, u"tiiki1"_s, u"absent"_s), u"absent"_s);
        store.write(Time, u"tiiki1"_s, u"4"_s);
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"4"_s);
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QString::fromUtf8(std::strerror(EFBIG))),
             qPrintable(messages[0]));
    QCOMPARE(stamp(), before);
    QCOMPARE(entriesOf(configDir()), QStringList{u"orva.ini"_s});
}

// A save reads the file again only when it changed since this run last read or wrote it.
void TestSettingsStore::unchangedFileIsNotReadAgain()
{
    SettingsStore first(App);
    first.write(Time, u"tiiki1"_s, u"2"_s);
    FolderWatch watch(configDir(), IN_OPEN);
    QVERIFY(watch.ok());
    for (int row = 1; row <= 4; ++row)
        first.write(Time, u"tiiki2"_s, QString::number(row));
    QCOMPARE(watch.count(IN_OPEN, u"orva.ini"_s), 0);

    SettingsStore(App).write(Time, u"tiiki3"_s, u"5"_s);
    watch.events();
    first.write(Time, u"tiiki4"_s, u"3"_s);
    QVERIFY(watch.count(IN_OPEN, u"orva.ini"_s) > 0);
    QCOMPARE(first.read(Time, u"tiiki3"_s), u"5"_s);
}

// The writes of one action reach the file in one rename at its end; nested batches save once.
void TestSettingsStore::batchSavesOnce()
{
    SettingsStore store(App);
    store.write(Time, u"tiiki1"_s, u"4"_s);
    FolderWatch watch(configDir(), IN_MOVED_FROM);
    QVERIFY(watch.ok());
    {
        const SettingsStore::Batch action(store);
        for (int k = 1; k <= 9; ++k)
            store.write(Time, u"tiiki%1"_s.arg(k), u"1"_s);
        {
            const SettingsStore::Batch inner(store);
            store.write(Time, u"text19"_s, u"9"_s);
            store.write(Time, u"text20"_s, u"東京"_s);
        }
        QCOMPARE(watch.saves(), 0);
        QCOMPARE(store.read(Time, u"text20"_s), u"東京"_s);
        // Until the action ends, the file holds the state before it.
        const auto meanwhile = reopenFromDisk();
        QVERIFY(meanwhile);
        QCOMPARE(meanwhile->read(Time, u"tiiki1"_s), u"4"_s);
        QCOMPARE(meanwhile->read(Time, u"text19"_s), QString());
        QVERIFY(store.hasPendingWrites());
    }
    QCOMPARE(watch.saves(), 1);
    QVERIFY(!store.hasPendingWrites());
    {
        // An action that changes nothing saves nothing.
        const SettingsStore::Batch action(store);
        store.write(Time, u"tiiki1"_s, u"1"_s);
        store.write(Time, u"text20"_s, u"東京"_s);
    }
    QCOMPARE(watch.saves(), 0);
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki9"_s), u"1"_s);
    QCOMPARE(restarted->read(Time, u"text20"_s), u"東京"_s);
}

// A disk that fills, empties and fills again: the second outage is told as the first was.
void TestSettingsStore::secondOutageIsToldToo()
{
    int faults = 0;
    SettingsStore store(App);
    store.setFaultHandler([&faults](const QString &) { ++faults; });
    const auto blockSaves = [this] {
        return QDir().rename(configDir(), configDir() + u".away"_s) &&
               writeFile(configDir(), QByteArray());
    };
    const auto allowSaves = [this] {
        return QFile::remove(configDir()) && QDir().rename(configDir() + u".away"_s, configDir());
    };
    store.write(Time, u"tiiki1"_s, u"1"_s);
    QVERIFY(blockSaves());
    store.write(Time, u"tiiki1"_s, u"2"_s);
    store.write(Time, u"tiiki2"_s, u"2"_s);
    QCOMPARE(faults, 1);
    QVERIFY(allowSaves());
    store.write(Time, u"tiiki3"_s, u"2"_s);
    QVERIFY(!store.hasPendingWrites());
    QCOMPARE(faults, 1);
    QVERIFY(blockSaves());
    store.write(Position, u"winstate"_s, u"0"_s);
    QCOMPARE(faults, 2);
    QVERIFY(allowSaves());
}

// What the program saved, the next start reads: a save that would pass the saved size is
// refused and told, and the file stays as it was.
void TestSettingsStore::savedFileIsReadAgain()
{
    QVERIFY(QDir().mkpath(configDir()));
    QByteArray text = "[time]\ntiiki1=2\n";
    while (text.size() < SettingsStore::MaxSavedSize)
        text += "# " + QByteArray(76, 'x') + '\n';
    text.truncate(SettingsStore::MaxSavedSize - 1);
    text += '\n';
    QVERIFY(writeFile(configFile(), text));
    QStringList messages;
    {
        SettingsStore store(App);
        store.setFaultHandler([&messages](const QString &message) { messages.append(message); });
        QVERIFY(!store.isReadOnlyRun());
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
        store.write(Time, u"tiiki1"_s, u"3"_s);
        QVERIFY(store.hasPendingWrites());
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QString::fromUtf8(std::strerror(EFBIG))),
             qPrintable(messages[0]));
    QCOMPARE(readFile(configFile()), text);

    // The largest file a save may leave is read whole at the next start.
    text.truncate(SettingsStore::MaxSavedSize - 4096);
    text += '\n';
    QVERIFY(writeFile(configFile(), text));
    {
        SettingsStore store(App);
        store.write(Time, u"tiiki1"_s, u"4"_s);
        QVERIFY(!store.hasPendingWrites());
    }
    QVERIFY(QFileInfo(configFile()).size() <= SettingsStore::MaxSavedSize);
    const SettingsStore next(App);
    QVERIFY(!next.isReadOnlyRun());
    QCOMPARE(next.read(Time, u"tiiki1"_s), u"4"_s);
}

// A clock set far ahead, or a file copied from one, dates the file beyond 2262, where a time
// in nanoseconds no longer fits 64 bits.
void TestSettingsStore::fileFromTheFarFuture()
{
    {
        SettingsStore(App).write(Time, u"tiiki1"_s, u"2"_s);
    }
    const QDateTime in2300(QDate(2300, 1, 1), QTime(0, 0), Qt::UTC);
    const struct timespec times[2] = {{time_t(in2300.toSecsSinceEpoch()), 999999999},
                                      {time_t(in2300.toSecsSinceEpoch()), 999999999}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(configFile()).constData(), times, 0), 0);
    SettingsStore store(App);
    QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
    store.write(Time, u"tiiki2"_s, u"3"_s);
    QVERIFY(!store.hasPendingWrites());
    // Dated so again, it is taken in as any changed file is.
    QVERIFY(writeFile(configFile(), "[time]\ntiiki1=4\n"));
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(configFile()).constData(), times, 0), 0);
    store.takeInChanges();
    QCOMPARE(store.read(Time, u"tiiki1"_s), u"4"_s);
}

// Two first starts, each a process of its own (and so with hashes seeded apart), write the
// same bytes: new keys in the order they were set.
void TestSettingsStore::firstStartsWriteTheSameBytes()
{
    QList<QByteArray> files;
    for (int run = 0; run < 2; ++run) {
        const QString home = m_home->path() + u"/run%1"_s.arg(run);
        QVERIFY(QDir().mkpath(home));
        const int code = exitCodeInChild([&home] {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
            SettingsStore store(App);
            orvanta::Settings settings(store);
            settings.writeFirstRunDefaults();
            settings.setMapFlag(2, false);
            settings.setPlacement(120, 450);
            settings.setWinState(0);
            return store.hasPendingWrites() ? 1 : 0;
        });
        QCOMPARE(code, 0);
        files.append(readFile(home + u"/orva/orva.ini"_s));
    }
    QVERIFY(!files[0].isEmpty());
    QCOMPARE(files[1], files[0]);
    const QByteArray order = "tiiki1=1\ntiiki2=1";
    QVERIFY2(files[0].contains(order), files[0].constData());
    QVERIFY(files[0].indexOf("option47") < files[0].indexOf("text20"));
}

// A header spelled in other letters is the same section, in reading and in writing.
void TestSettingsStore::sectionKeepsItsSpelling()
{
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), "[TIME]\nTIIKI1=2\n\n[Position]\nleft=5\n"));
    {
        SettingsStore store(App);
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
        const SettingsStore::Batch action(store);
        store.write(Time, u"tiiki9"_s, u"3"_s);
        store.write(Time, u"tiiki1"_s, u"4"_s);
        store.write(Time, u"tiiki3"_s, u"5"_s);
        store.write(Position, u"left"_s, u"6"_s);
        store.write(Position, u"top"_s, u"7"_s);
    }
    // The key-file writer keeps the blank line that ended the section where it stood, and
    // adds new keys after it.
    QCOMPARE(readFile(configFile()), "# orva settings, key-file format\n[TIME]\nTIIKI1=4\n\n"
                                     "tiiki9=3\ntiiki3=5\n\n[Position]\nleft=6\ntop=7\n"_ba);
}

// Another copy or a hand edit changes the file; an action of this copy starts from it.
void TestSettingsStore::actionsSeeTheFileAsItIsNow()
{
    SettingsStore store(App);
    store.write(Time, u"tiiki1"_s, u"1"_s);
    SettingsStore(App).write(Time, u"tiiki1"_s, u"2"_s);
    // Reads alone come from memory ...
    QCOMPARE(store.read(Time, u"tiiki1"_s), u"1"_s);
    // ... and every action starts by taking in the file.
    {
        const SettingsStore::Batch action(store);
        QCOMPARE(store.read(Time, u"tiiki1"_s), u"2"_s);
    }
    QVERIFY(writeFile(configFile(), "[time]\ntiiki1=3\ntext19=8\n"));
    store.takeInChanges();
    QCOMPARE(store.read(Time, u"tiiki1"_s), u"3"_s);
    QCOMPARE(store.read(Time, u"text19"_s), u"8"_s);

    // What waits to be saved stays over what another copy saved meanwhile.
    const int holder = ::open(QFile::encodeName(lockFile()).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    store.write(Time, u"tiiki2"_s, u"4"_s);
    QVERIFY(store.hasPendingWrites());
    QVERIFY(writeFile(configFile(), "[time]\ntiiki1=3\ntiiki2=1\ntiiki3=5\n"));
    store.takeInChanges();
    QCOMPARE(store.read(Time, u"tiiki2"_s), u"4"_s);
    QCOMPARE(store.read(Time, u"tiiki3"_s), u"5"_s);
    ::close(holder);
    QTRY_VERIFY(!store.hasPendingWrites());
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"tiiki2"_s), u"4"_s);
    QCOMPARE(restarted->read(Time, u"tiiki3"_s), u"5"_s);
}

// GLib's key-file parser drops whitespace at the start of a value, and its format has escapes
// for a leading space, tab, newline and CR only: a value that starts with a form feed cannot
// come back whole through any key file. Nobody types those into a text box;
// this pins the limit, so that the fuzz target's exclusion of it is looked at again if GLib
// lifts it.
void TestSettingsStore::keyFileDropsLeadingFormFeed()
{
    for (const char *value : {"\f東京", "\f\f東京"}) {
        GKeyFile *file = g_key_file_new();
        g_key_file_set_string(file, "time", "text20", value);
        gsize length = 0;
        gchar *data = g_key_file_to_data(file, &length, nullptr);
        GKeyFile *again = g_key_file_new();
        QVERIFY(g_key_file_load_from_data(again, data, length, G_KEY_FILE_NONE, nullptr));
        gchar *text = g_key_file_get_string(again, "time", "text20", nullptr);
        QCOMPARE(QString::fromUtf8(text), u"東京"_s);
        g_free(text);
        g_key_file_free(again);
        g_free(data);
        g_key_file_free(file);
    }
}

void TestSettingsStore::encodingRefusedOnlyInTheFirstSection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("parserTakesIt");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first section")
        << "[time]\nEncoding=latin1\n"_ba << u"Encoding"_s << false << QString();
    QTest::newRow("first section, UTF-8 in small letters")
        << "[time]\nEncoding=utf-8\n"_ba << u"Encoding"_s << true << u"utf-8"_s;
    QTest::newRow("first section, UTF-8 and a blank")
        << "[time]\nEncoding=UTF-8 \n"_ba << u"Encoding"_s << false << QString();
    QTest::newRow("first section opened again")
        << "[time]\n[other]\n[time]\nEncoding=latin1\n"_ba << u"Encoding"_s << false << QString();
    QTest::newRow("later section")
        << "[other]\n[time]\nEncoding=latin1\n"_ba << u"Encoding"_s << true << u"latin1"_s;
    QTest::newRow("later section given twice, the last wins")
        << "[other]\n[time]\nEncoding=a\n[other]\n[time]\nEncoding=b\n"_ba << u"Encoding"_s << true
        << u"b"_s;
    QTest::newRow("another letter case")
        << "[time]\nencoding=latin1\n"_ba << u"encoding"_s << true << u"latin1"_s;
}

// The key-file parser refuses a whole file for an encoding other than UTF-8, but only one named
// in its first section: anywhere else "Encoding" is a key like any other, read as the parser
// reads it. A line the parser would refuse is kept, unread.
void TestSettingsStore::encodingRefusedOnlyInTheFirstSection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(bool, parserTakesIt);
    QFETCH(QString, expected);

    GKeyFile *file = g_key_file_new();
    QCOMPARE(bool(g_key_file_load_from_data(file, bytes.constData(), gsize(bytes.size()),
                                            G_KEY_FILE_NONE, nullptr)),
             parserTakesIt);
    if (parserTakesIt) {
        gchar *value = g_key_file_get_value(file, "time", key.toUtf8().constData(), nullptr);
        QCOMPARE(QString::fromUtf8(value), expected);
        g_free(value);
    }
    g_key_file_free(file);

    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(writeFile(configFile(), bytes));
    {
        SettingsStore store(App);
        QCOMPARE(store.backupPath(), QString());
        QCOMPARE(store.read(Time, key), expected);
        store.write(Time, u"tiiki9"_s, u"5"_s);
    }
    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, key), expected);
    const QByteArray saved = readFile(configFile());
    const QByteArray line = bytes.sliced(bytes.lastIndexOf("ncoding=") - 1);
    QVERIFY2(saved.contains(line), saved.constData());
}

void TestSettingsStore::handEditDuringASaveIsKept_data()
{
    using orvanta::testing::SavePoint;
    QTest::addColumn<SavePoint>("point");
    QTest::addColumn<bool>("fileBefore");
    QTest::newRow("before the rename") << SavePoint::BeforeRename << true;
    QTest::newRow("before the rename, no file yet") << SavePoint::BeforeRename << false;
    QTest::newRow("between the rename and the folder's sync") << SavePoint::AfterRename << true;
    QTest::newRow("after the folder's sync") << SavePoint::AfterFolderSync << true;
}

// An editor saves by renaming its own file into place, at any moment of this copy's save: the
// save never takes that file for its own, nor does the next one write the older text over it.
void TestSettingsStore::handEditDuringASaveIsKept()
{
    using orvanta::testing::SavePoint;
    QFETCH(SavePoint, point);
    QFETCH(bool, fileBefore);
    QVERIFY(QDir().mkpath(configDir()));
    SettingsStore store(App);
    if (fileBefore)
        store.write(Time, u"tiiki1"_s, u"2"_s);
    const QString edited = configDir() + u"/edited.ini"_s;
    int renamed = 0;
    orvanta::testing::setSaveHook([&](SavePoint reached) {
        if (reached != point || renamed > 0)
            return;
        ++renamed;
        QVERIFY(writeFile(edited, "[time]\ntiiki1=2\ntext20=手\n"));
        QCOMPARE(::rename(QFile::encodeName(edited).constData(),
                          QFile::encodeName(configFile()).constData()),
                 0);
    });
    store.write(Time, u"tiiki2"_s, u"3"_s);
    orvanta::testing::setSaveHook({});
    QCOMPARE(renamed, 1);
    QVERIFY(!store.hasPendingWrites());
    store.write(Time, u"tiiki3"_s, u"4"_s);
    QVERIFY(!store.hasPendingWrites());
    QCOMPARE(store.read(Time, u"text20"_s), u"手"_s);

    const auto restarted = reopenFromDisk();
    QVERIFY(restarted);
    QCOMPARE(restarted->read(Time, u"text20"_s), u"手"_s);
    QCOMPARE(restarted->read(Time, u"tiiki2"_s), u"3"_s);
    QCOMPARE(restarted->read(Time, u"tiiki3"_s), u"4"_s);
    QCOMPARE(entriesOf(configDir()), SavedFolder);
}

void TestSettingsStore::endTellsWhatItCouldNotStore_data()
{
    QTest::addColumn<int>("cause");
    QTest::newRow("lock held by a stopped copy") << int(SettingsStore::Unsaved::Cause::Locked);
    QTest::newRow("save too large") << int(SettingsStore::Unsaved::Cause::Refused);
    QTest::newRow("file not read at start") << int(SettingsStore::Unsaved::Cause::NotReadAtStart);
}

// The store's end saves what is pending within its bound, or says which keys it could not
// store and why; a copy stopped while it holds the lock holds up the end no longer.
void TestSettingsStore::endTellsWhatItCouldNotStore()
{
    using Cause = SettingsStore::Unsaved::Cause;
    QFETCH(int, cause);
    QVERIFY(QDir().mkpath(configDir()));
    QString where = configFile();
    QString reason;
    QString value = u"9"_s;
    // Killed however the test ends.
    const std::unique_ptr<pid_t, void (*)(pid_t *)> holder(new pid_t(-1), [](pid_t *pid) {
        if (*pid > 0 && ::kill(*pid, SIGKILL) == 0)
            ::waitpid(*pid, nullptr, 0);
        delete pid;
    });
    switch (Cause(cause)) {
    case Cause::Locked: {
        QVERIFY(writeFile(configFile(), "[time]\ntiiki1=1\n"));
        where = lockFile();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        *holder = ::fork();
        QVERIFY(*holder >= 0);
        if (*holder == 0) {
            const int fd =
                ::open(QFile::encodeName(lockFile()).constData(), O_RDWR | O_CREAT, 0600);
            const char done = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(ready[1], &done, 1) != 1)
                ::_exit(1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(answer, 'y');
        int status = 0;
        QCOMPARE(::waitpid(*holder, &status, WUNTRACED), *holder);
        QVERIFY(WIFSTOPPED(status));
        break;
    }
    case Cause::Refused:
        QVERIFY(writeFile(configFile(), "[time]\ntiiki1=1\n"));
        reason = QString::fromUtf8(std::strerror(EFBIG));
        value = QString(SettingsStore::MaxSavedSize, u'x');
        break;
    case Cause::NotReadAtStart:
        QVERIFY(QDir().mkpath(configFile()));
        reason = QString::fromUtf8(std::strerror(EISDIR));
        break;
    case Cause::KeptChanging:
        break;
    }

    std::optional<SettingsStore::Unsaved> told;
    QElapsedTimer ending;
    {
        SettingsStore store(App);
        store.setUnsavedHandler([&told](const SettingsStore::Unsaved &unsaved) { told = unsaved; });
        {
            const SettingsStore::Batch exit(store);
            store.write(Position, u"left"_s, u"120"_s);
            store.write(Time, u"text5"_s, value);
            store.write(Position, u"winstate"_s, u"0"_s);
        }
        QVERIFY(store.hasPendingWrites());
        ending.start();
    }
    const qint64 endedMs = ending.elapsed();
    QVERIFY2(endedMs < 1000, qPrintable(u"the end took %1 ms"_s.arg(endedMs)));
    QVERIFY(told);
    QCOMPARE(told->keys, (QStringList{u"left"_s, u"text5"_s, u"winstate"_s}));
    QCOMPARE(int(told->cause), cause);
    QCOMPARE(told->where, where);
    QCOMPARE(told->reason, reason);
}

// Lines of the format's plain letters are read without asking the key-file parser: each line
// of any text is still carried (or not) exactly as when every one was put to the parser alone,
// after the headers it took before it (an "Encoding" refuses the file only in its first group).
void TestSettingsStore::linesReadAsTheParserReadsThem()
{
    const auto parses = [](const QByteArray &text) {
        GKeyFile *probe = g_key_file_new();
        const bool ok = g_key_file_load_from_data(probe, text.constData(), gsize(text.size()),
                                                  G_KEY_FILE_NONE, nullptr);
        g_key_file_free(probe);
        return ok;
    };
    const auto eachLineAlone = [&parses](const QByteArray &text) {
        QByteArray out;
        QByteArray headers;
        bool inGroup = false;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            const QByteArray line = text.sliced(start, end - start);
            start = end + 1;
            // The parser's own white space: a vertical tab is none.
            QByteArrayView trimmed = line;
            while (!trimmed.isEmpty() && QByteArrayView(" \t\f\r").contains(trimmed.front()))
                trimmed = trimmed.sliced(1);
            while (!trimmed.isEmpty() && QByteArrayView(" \t\f\r").contains(trimmed.back()))
                trimmed.chop(1);
            bool ok = true;
            if (line.startsWith("#\x01"))
                ok = false;
            else if (trimmed.isEmpty() || trimmed.startsWith('#'))
                ok = true;
            else if (trimmed.startsWith('['))
                ok = inGroup = parses(line + '\n');
            else
                ok = inGroup && parses(headers + line + '\n');
            if (ok && trimmed.startsWith('['))
                headers += line + '\n';
            out += (ok ? QByteArray() : "#\x01"_ba) + line + '\n';
        }
        return out;
    };
    static const char *const pieces[] = {"[",  "]", "=",  "a",        "Z",     "9",      "-",
                                         "_",  " ", "\t", "\f",       "\v",    "\n",     "#",
                                         ";",  "é", "キ", "Encoding", "UTF-8", "[time]", "k=1",
                                         "\\", "@", ".",  "[de]",     "x",     "#\x01",  "\n[s]\n"};
    QRandomGenerator random(20270104);
    for (int n = 0; n < 50000; ++n) {
        QByteArray text = random.bounded(2) ? "[g]\n" : "";
        for (int p = random.bounded(1, 14); p > 0; --p)
            text += pieces[random.bounded(int(std::size(pieces)))];
        const std::optional<QByteArray> read = orvanta::settings_text::parserText(text);
        QVERIFY(read);
        QVERIFY2(*read == eachLineAlone(text), text.toPercentEncoding().constData());
        // What is not carried, the parser takes whole.
        QVERIFY2(parses(*read), text.toPercentEncoding().constData());
    }
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
