// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings_file.h"

#include "settings_file_hook.h"
#include "settings_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace orvanta {

namespace {

// What a save's temporary file is called beside the file it replaces: a hidden name with a
// word of its own, so that the clean-up at start can never take a user's `orva.ini.backup`.
// GLib's own temporaries are the file's name plus six letters or digits, which a user's file
// may well be.
constexpr QLatin1StringView TemporaryInfix(".saving-");

// How long clearing away a killed save's leftovers at start waits for another copy's save.
constexpr int CleanUpLockWaitMs = 50;

QString errnoText(int code)
{
    return QString::fromUtf8(g_strerror(code));
}

// By the effective user, the one whose rights the save will run with.
bool writableByUs(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

FileStamp stampOf(const struct stat &info)
{
    return FileStamp{info.st_dev,         info.st_ino,          info.st_size,
                     info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                     info.st_ctim.tv_nsec};
}

// The stamp of what stands at `path` now, following links; none when nothing does.
std::optional<FileStamp> stampAt(const QByteArray &path)
{
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

// Writes `data` to the new file `fd` and makes it durable; 0 or the errno of the failure.
int writeDurably(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The same bytes as written: renaming a file changes its status time, nothing else.
bool sameVersion(const FileStamp &a, const FileStamp &b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

std::function<void(testing::SavePoint)> &saveHook()
{
    static std::function<void(testing::SavePoint)> hook;
    return hook;
}

void reach(testing::SavePoint point)
{
    if (const auto &hook = saveHook())
        hook(point);
}

// Puts `temporary` in the place of `target`, which was checked to be the version `base` (none:
// no file) just before. Another hand may rename its own file there in between, and a rename
// cannot be made on condition: the names are exchanged instead, and what comes out is looked
// at; a file that is not `base` goes back. 0, or the errno of the failure; `changed` when
// another hand's file was found, and nothing is left replaced.
int putInPlace(const QByteArray &temporary, const QByteArray &target,
               const std::optional<FileStamp> &base, bool *changed)
{
    *changed = false;
    const auto gaveUp = [&temporary] {
        const int code = errno;
        ::unlink(temporary.constData());
        return code;
    };
    const auto unsupported = [](int code) {
        return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP || code == EXDEV;
    };
    if (base) {
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                        RENAME_EXCHANGE) == 0) {
            const std::optional<FileStamp> out = stampAt(temporary);
            if (out && !sameVersion(*out, *base)) {
                *changed = true;
                if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                                RENAME_EXCHANGE) != 0 &&
                    ::rename(temporary.constData(), target.constData()) != 0)
                    return errno; // the other hand's file stays under the temporary's name
            }
            ::unlink(temporary.constData());
            return 0;
        }
        if (errno == ENOENT) {
            // The file was taken away meanwhile.
            *changed = true;
            ::unlink(temporary.constData());
            return 0;
        }
        if (!unsupported(errno))
            return gaveUp();
    } else {
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) == 0)
            return 0;
        if (errno == EEXIST) {
            *changed = true;
            ::unlink(temporary.constData());
            return 0;
        }
        if (!unsupported(errno))
            return gaveUp();
    }
    // A file system that exchanges no names: a plain rename, after the check just before.
    return ::rename(temporary.constData(), target.constData()) == 0 ? 0 : gaveUp();
}

std::optional<FileFault> makeFolderOf(const QString &file)
{
    const QString folder = QFileInfo(file).path();
    if (g_mkdir_with_parents(QFile::encodeName(folder).constData(), 0777) != 0)
        return FileFault{folder, errnoText(errno)};
    return std::nullopt;
}

} // namespace

void KeyFileDeleter::operator()(_GKeyFile *file) const
{
    g_key_file_free(file);
}

SettingsFile::SettingsFile(const QString &path) : m_path(path) {}

SettingsFile::Contents SettingsFile::load() const
{
    Contents result;
    result.target = m_path;
    const QByteArray path = QFile::encodeName(m_path);
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            result.state = State::Unreadable;
            result.reason = errnoText(errno);
        }
        return result;
    }
    if (S_ISLNK(info.st_mode)) {
        // Settings kept elsewhere through a link are read and replaced where they are.
        const QFileInfo link(m_path);
        const QString canonical = link.canonicalFilePath();
        result.target = canonical.isEmpty() ? link.symLinkTarget() : canonical;
        if (canonical.isEmpty())
            return result;
        if (::stat(path.constData(), &info) != 0) {
            result.state = State::Unreadable;
            result.reason = errnoText(errno);
            return result;
        }
    }
    const auto notRegular = [&result](mode_t mode) {
        result.state = State::NotRegular;
        result.reason = S_ISDIR(mode) ? errnoText(EISDIR) : u"通常のファイルではありません"_s;
        return std::move(result);
    };
    // Opening a FIFO or a device could block or act on the device: look before opening, and
    // open without blocking in case the path changed in between.
    if (!S_ISREG(info.st_mode))
        return notRegular(info.st_mode);
    const int fd = ::open(QFile::encodeName(result.target).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.state = State::Unreadable;
        result.reason = errnoText(errno);
        return result;
    }
    QByteArray bytes;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular(info.st_mode);
    }
    result.stamp = stampOf(info);
    // Reading and parsing a huge file would hold the window (and a polite kill) for as long
    // as it takes, and hold it all in memory; the file may also grow while it is read.
    const auto tooLarge = [&result, fd] {
        ::close(fd);
        result.state = State::TooLarge;
        result.reason = errnoText(EFBIG);
        return std::move(result);
    };
    if (info.st_size > MaxReadSize)
        return tooLarge();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            if (bytes.size() > MaxReadSize)
                return tooLarge();
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result.state = State::Unreadable;
            result.reason = errnoText(errno);
            ::close(fd);
            return result;
        }
    }
    ::close(fd);

    const std::optional<QByteArray> accepted = settings_text::parserText(bytes);
    if (!accepted) {
        result.state = State::NotText;
        return result;
    }
    result.document.reset(g_key_file_new());
    GError *error = nullptr;
    if (!g_key_file_load_from_data(
            result.document.get(), accepted->constData(), gsize(accepted->size()),
            GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), &error)) {
        // Every line was checked on its own; a file the parser still refuses is not text it
        // can take.
        qWarning().noquote() << u"Settings file %1: %2"_s.arg(m_path,
                                                              QString::fromUtf8(error->message));
        g_error_free(error);
        result.state = State::NotText;
        result.document.reset();
        return result;
    }
    result.state = State::Loaded;
    return result;
}

std::optional<FileStamp> SettingsFile::stamp() const
{
    return stampAt(QFile::encodeName(m_path));
}

std::optional<QString> SettingsFile::keepAsBackup(QString *reason) const
{
    QString candidate = m_path + u".bak"_s;
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = m_path + u".bak.%1"_s.arg(n);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(candidate).constData()) !=
        0) {
        *reason = errnoText(errno);
        return std::nullopt;
    }
    return candidate;
}

std::optional<FileFault> SettingsFile::makeFolder() const
{
    return makeFolderOf(m_path);
}

SettingsFile::Replaced SettingsFile::replace(const QString &target, const QByteArray &data,
                                             const std::optional<FileStamp> &base) const
{
    const QByteArray targetPath = QFile::encodeName(target);
    if (data.size() > MaxSavedSize)
        return {false, FileFault{target, errnoText(EFBIG)}, std::nullopt};
    struct stat existing
    {
    };
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    // Renaming would replace a file that its owner made read-only.
    if (exists && !writableByUs(targetPath))
        return {false, FileFault{target, errnoText(errno)}, std::nullopt};
    if (std::optional<FileFault> fault = makeFolderOf(target))
        return {false, fault, std::nullopt};
    const int mode = exists ? int(existing.st_mode & 07777) : 0666;

    // A temporary file beside `target`, made durable before it is renamed over it.
    const QFileInfo info(target);
    const QString folder = info.path();
    const QByteArray folderPath = QFile::encodeName(folder);
    QByteArray temporary =
        QFile::encodeName(folder + u"/."_s + info.fileName() + TemporaryInfix + u"XXXXXX"_s);
    int code = 0;
    struct stat written
    {
    };
    const int fd = g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, mode);
    bool changed = false;
    if (fd < 0) {
        code = errno;
    } else {
        code = writeDurably(fd, data);
        if (code == 0 && ::fstat(fd, &written) != 0)
            code = errno;
        if (::close(fd) != 0 && code == 0)
            code = errno;
        // The fsyncs above may take long; a hand that changed the file meanwhile is not
        // written over. (Other copies wait for the lock that the caller holds.)
        changed = code == 0 && stampAt(targetPath) != base;
        if (code == 0 && !changed) {
            reach(testing::SavePoint::BeforeRename);
            code = putInPlace(temporary, targetPath, base, &changed);
        } else {
            ::unlink(temporary.constData());
        }
        if (code == 0 && changed)
            return {true, std::nullopt, std::nullopt};
    }
    if (code != 0) {
        const bool folderRefuses =
            (code == EACCES || code == EPERM || code == EROFS) && !writableByUs(folderPath);
        return {false, FileFault{folderRefuses ? folder : target, errnoText(code)}, std::nullopt};
    }
    reach(testing::SavePoint::AfterRename);
    // The rename itself is durable only once the folder is.
    const int folderFd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    reach(testing::SavePoint::AfterFolderSync);
    // The stamp to keep is the one of the bytes written. Taken from whatever stands at the
    // name now, it would make another hand's file renamed there meanwhile this run's own, and
    // the next save would write the older text over it.
    const std::optional<FileStamp> now = stampAt(targetPath);
    if (!now || !sameVersion(*now, stampOf(written)))
        return {true, std::nullopt, std::nullopt};
    return {false, std::nullopt, now};
}

// A save killed between creating its temporary file and renaming it leaves the file behind.
// Only names that a save of this program makes are taken, only regular files of this user,
// and only while no other copy can be saving: the lock is held by every save from its
// temporary's creation to its rename.
void SettingsFile::removeLeftoverTemporaries(const QString &target) const
{
    static const QRegularExpression six(u"^[A-Za-z0-9]{6}$"_s);
    QList<QByteArray> leftovers;
    for (const QString &file : {m_path, target}) {
        const QFileInfo info(file);
        const QDir folder = info.dir();
        const QString prefix = u'.' + info.fileName() + TemporaryInfix;
        const QStringList names =
            folder.entryList({prefix + u"??????"_s}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (six.match(QStringView(name).sliced(prefix.size())).hasMatch())
                leftovers.append(QFile::encodeName(folder.filePath(name)));
        }
        if (file == target)
            break;
    }
    if (leftovers.isEmpty())
        return;
    const SaveLock lock(*this, CleanUpLockWaitMs);
    if (!lock.held())
        return;
    for (const QByteArray &path : std::as_const(leftovers)) {
        struct stat leftover
        {
        };
        if (::lstat(path.constData(), &leftover) == 0 && S_ISREG(leftover.st_mode) &&
            leftover.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

SettingsFile::SaveLock::SaveLock(const SettingsFile &file, int waitMs)
{
    const QString lockPath = file.path() + u".lock"_s;
    const QByteArray path = QFile::encodeName(lockPath);
    m_lockedPath = lockPath;
    // Not following a link, not blocking on a FIFO, not taking a terminal.
    m_fd = ::open(path.constData(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    const int openError = errno;
    struct stat info
    {
    };
    QString refusal;
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0) {
        if (!S_ISREG(info.st_mode))
            refusal = u"通常のファイルではありません"_s;
        else if (info.st_uid != ::geteuid())
            refusal = u"ほかのユーザーのファイルです"_s;
    } else if (m_fd >= 0) {
        refusal = errnoText(errno);
    } else if (::lstat(path.constData(), &info) == 0) {
        // Something stands there that cannot be opened as our lock: a folder, a link, a file
        // that only another user may read.
        refusal = S_ISLNK(info.st_mode)   ? u"シンボリックリンクです"_s
                  : S_ISDIR(info.st_mode) ? errnoText(EISDIR)
                                          : errnoText(openError);
    }
    if (!refusal.isEmpty())
        m_lockFileFault = FileFault{lockPath, refusal};
    if (m_fd < 0 || !refusal.isEmpty()) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The folder serialises as well: every copy that finds the lock file unusable meets
        // the others here. Nothing at all to lock (no folder yet) leaves the save to fail on
        // its own.
        const QString folder = QFileInfo(file.path()).path();
        m_lockedPath = folder;
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_unlockable = FileFault{folder, errnoText(errno)};
            return;
        }
    }
    int pauseMs = 1;
    for (int waitedMs = 0;; waitedMs += pauseMs, pauseMs = std::min(pauseMs * 2, 8)) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_unlockable = FileFault{lockPath, errnoText(errno)};
            return;
        }
        if (waitedMs >= waitMs)
            return;
        ::usleep(useconds_t(pauseMs) * 1000);
    }
}

SettingsFile::SaveLock::~SaveLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace testing {

void setSaveHook(std::function<void(SavePoint)> hook)
{
    saveHook() = std::move(hook);
}

} // namespace testing

} // namespace orvanta
