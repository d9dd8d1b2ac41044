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

// What identifies one version of the file on disk.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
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
    // Settings files beyond this size are no settings this program wrote.
    static constexpr qint64 MaxSize = 1 << 20;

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

    // The file as it is on disk now. A FIFO or a device is not opened, a file over MaxSize is
    // not read.
    Contents load() const;
    std::optional<FileStamp> stamp() const;

    // Moves the file aside to the first free name of <file>.bak, <file>.bak.1, ...: the name
    // it got, or none with the reason.
    std::optional<QString> keepAsBackup(QString *reason) const;

    // Makes the folder that the settings file belongs in.
    std::optional<FileFault> makeFolder() const;
    // Replaces `target` (the path, or the file its link names) with `data`, so that it holds
    // the old or the new text whenever the program is killed. A file that its owner made
    // read-only is not replaced.
    std::optional<FileFault> replace(const QString &target, const QByteArray &data) const;

    // Removes what saves of this program killed mid-way left beside the path and `target`.
    void removeLeftoverTemporaries(const QString &target) const;

private:
    QString m_path;
};

// Serialises the read, merge and rename of running copies of the program, so that none loses
// another's write. flock() is dropped by the kernel when its holder ends, however it ends, so a
// lock file left behind never blocks anyone; a lock that cannot be had in time (a copy stuck
// in a slow save, a folder where the lock file should be) leaves the save unserialised rather
// than stalling the window.
class SettingsFile::SaveLock
{
public:
    explicit SaveLock(const SettingsFile &file);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace orvanta
