// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include <sys/types.h>

#include <memory>
#include <optional>

struct _GKeyFile;

namespace orvanta {

struct KeyFileDeleter
{
    void operator()(_GKeyFile *file) const;
};
// A parsed key file, as GLib holds it.
using KeyFile = std::unique_ptr<_GKeyFile, KeyFileDeleter>;

// What identifies one version of the file on disk. The times are kept as the system gives
// them, seconds and nanoseconds apart: in nanoseconds alone a date after 2262 overflows.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    long changedNanoseconds = 0;
    bool operator==(const FileStamp &) const = default;
};

// What refused: the file or the folder named, for the system's reason.
struct FileFault
{
    QString where;
    QString reason;
};

// The settings file on disk: reading it whole, replacing it atomically, setting aside a file
// that is not text, the lock that running copies of the program save under, and the clean-up
// of what a killed save left. It knows no values and tells no one of a fault: it says what
// happened, and the store decides.
class SettingsFile
{
public:
    // A save never makes the file larger than MaxSavedSize, and a file up to MaxReadSize is
    // read: what the program wrote it can always read again, a hand edit included. Files
    // beyond MaxReadSize are no settings this program wrote. Every choice of the program
    // takes about 2 KiB; the read limit is what the tick can re-read, in the worst shape a
    // file can have, in a fraction of the 50 ms that a window may stall unnoticed.
    static constexpr qint64 MaxSavedSize = 16 << 10;
    static constexpr qint64 MaxReadSize = 2 * MaxSavedSize;

    enum class State { Absent, Loaded, NotRegular, Unreadable, NotText, TooLarge };
    struct Contents
    {
        State state = State::Absent;
        QString target; // the file to read and replace: the path, or the file its link names
        QString reason; // why it could not be taken, for the states that say so
        KeyFile document;
        std::optional<FileStamp> stamp;
    };

    class SaveLock;

    explicit SettingsFile(const QString &path);
    QString path() const { return m_path; }

    // The file as it is on disk now. A FIFO or a device is not opened, a file over MaxReadSize
    // is not read.
    Contents load() const;
    std::optional<FileStamp> stamp() const;

    // Moves the file aside to the first free name of <file>.bak, <file>.bak.1, ...: the name
    // it got, or none with the reason.
    std::optional<QString> keepAsBackup(QString *reason) const;

    // Makes the folder that the settings file belongs in.
    std::optional<FileFault> makeFolder() const;
    // Replaces `target` (the path, or the file its link names) with `data`, so that it holds
    // the old or the new text whenever the program is killed. A file that its owner made
    // read-only is not replaced, nor one that is no longer the version `base` (none: no file)
    // that `data` was made from: a hand edit in the meantime is read and merged first, also
    // one that takes the file's place while the new text is put there.
    struct Replaced
    {
        // The file is not (or no longer) what was written: read it again and save anew.
        bool changedMeanwhile = false;
        std::optional<FileFault> fault;
        std::optional<FileStamp> written; // the file as written, when it was
    };
    Replaced replace(const QString &target, const QByteArray &data,
                     const std::optional<FileStamp> &base) const;

    // Removes what saves of this program killed mid-way left beside the path and `target`.
    void removeLeftoverTemporaries(const QString &target) const;

private:
    QString m_path;
};

// Serialises the read, merge and rename of running copies of the program, so that none loses
// another's write. flock() is dropped by the kernel when its holder ends, however it ends, so a
// lock file left behind never blocks anyone. The lock is taken on <file>.lock; where something
// else stands at that name (a folder, a FIFO, a link, another user's file) it is taken on the
// settings folder itself, so that a save is never made unserialised. A lock that cannot be had
// within `waitMs` (a copy stuck in a slow save) is not held: the caller tries again later.
class SettingsFile::SaveLock
{
public:
    SaveLock(const SettingsFile &file, int waitMs);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    bool held() const { return m_held; }
    // What is locked, or was tried: the lock file, or the settings folder standing in for it.
    const QString &lockedPath() const { return m_lockedPath; }
    // Not held because another copy holds it: worth trying again shortly.
    bool busy() const { return !m_held && !m_unlockable; }
    // Why no lock at all could be taken, when none could.
    const std::optional<FileFault> &unlockable() const { return m_unlockable; }
    // Why the lock file itself could not serve, when the folder stood in for it.
    const std::optional<FileFault> &lockFileFault() const { return m_lockFileFault; }

private:
    int m_fd = -1;
    bool m_held = false;
    QString m_lockedPath;
    std::optional<FileFault> m_unlockable;
    std::optional<FileFault> m_lockFileFault;
};

} // namespace orvanta
