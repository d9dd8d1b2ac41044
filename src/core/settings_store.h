// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "settings_file.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace orvanta {

// The per-user store of every choice that survives a restart: text values addressed by
// section and key, one key file per application name. Names compare without regard to
// letter case; values round-trip exactly. Reads come from memory, which every action brings
// up to date with the file first (takeInChanges, and every batch); a write is on disk,
// replaced atomically, when it returns (or when the batch it is made in ends). A save that
// fails leaves the file as it was and keeps the value pending, to be saved with the next
// write; one that waits for another copy's save is tried again shortly, and once more, with
// a longer wait, when the store goes: what that last try cannot store is handed, by key, to
// the unsaved handler. A file that exists but cannot be read at start is never replaced in
// that run.
class SettingsStore
{
public:
    // Called once per outage, the first time the file cannot be read or written, with a
    // message that names the file (or its folder) and the system's reason; after a save
    // that succeeds, the next failure is told again. The store goes on working on its values
    // in memory. A fault found while the store was made is handed to the handler when it is
    // set.
    using FaultHandler = std::function<void(const QString &message)>;

    // What the last try left unsaved, and why.
    struct Unsaved
    {
        enum class Cause {
            Locked,         // another process held the lock, at `where`, for all the wait
            Refused,        // the file or folder at `where` refused, for the system's `reason`
            NotReadAtStart, // the file at `where` could not be read at start (`reason`)
            KeptChanging,   // another hand changed the file at every try
        };
        QStringList keys; // as written, in the order they were first written
        Cause cause = Cause::Locked;
        QString where;
        QString reason;
    };
    // Called when the store goes with values that its last save could not store.
    using UnsavedHandler = std::function<void(const Unsaved &unsaved)>;

    // The writes made while a batch lives are saved once, together, when the outermost batch
    // ends, so that the file holds the state before or after a whole action, never between.
    // The outermost batch starts from the file as it is now.
    class Batch
    {
    public:
        explicit Batch(SettingsStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SettingsStore &m_store;
    };

    // A save that would make the file larger than MaxSavedSize is refused, and told; files
    // beyond MaxReadSize are no settings this program wrote: neither read nor replaced.
    static constexpr qint64 MaxSavedSize = SettingsFile::MaxSavedSize;
    static constexpr qint64 MaxReadSize = SettingsFile::MaxReadSize;
    // How long an action waits for another copy's save: a blink, so the window never stalls.
    static constexpr int LockWaitMs = 50;
    // How soon a save that had to wait is tried again.
    static constexpr int RetryMs = 200;
    // How long the last save, when the store goes, waits for another copy's save: the
    // program's end, that save included, takes less than a second.
    static constexpr int FinalLockWaitMs = 500;

    // The store of `application`, kept in $XDG_CONFIG_HOME/<app>/<app>.ini (the name in
    // lower case, ~/.config when XDG_CONFIG_HOME is unset).
    explicit SettingsStore(const QString &application);
    // Reads the file and nothing else: no temporary is removed, a file that is not text stays
    // where it is, and nothing is ever saved. For a command that only prints what is stored.
    struct ReadOnly
    {
    };
    SettingsStore(const QString &application, ReadOnly);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    static QString filePathFor(const QString &application);
    QString filePath() const { return m_path; }

    // The stored text, or `defaultValue` when the entry does not exist.
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const;
    // Stores `value`; writing the value that the file already holds touches nothing, unless
    // an earlier save failed, when it tries again to save everything pending.
    void write(const QString &section, const QString &key, const QString &value);

    // Takes in what another copy or a hand edit changed since this run last read or wrote
    // the file: one stat when nothing did.
    void takeInChanges();

    // Saves what is pending now, waiting up to `lockWaitMs` for another copy's save; true
    // when nothing is left pending.
    bool savePending(int lockWaitMs);

    void setFaultHandler(FaultHandler handler);
    void setUnsavedHandler(UnsavedHandler handler) { m_onUnsaved = std::move(handler); }
    // What is pending now and why the last save left it; the keys are empty when none is.
    Unsaved unsaved() const;

    // Changes whenever any value held in memory changes (a write of another value, or a
    // re-read of a file that another instance changed), so that readers can keep what they
    // made of a text until the text itself changes.
    quint64 revision() const { return m_revision; }

    // Where a file found at start that is not text at all was kept; empty if none was.
    QString backupPath() const { return m_backupPath; }

    // True while values written in this run have not reached the disk.
    bool hasPendingWrites() const { return !m_pending.isEmpty(); }

    // True when the file was there at start but could not be read: this run keeps its values
    // in memory only, and the file stays as it is for a later run to read.
    bool isReadOnlyRun() const { return m_readOnlyRun; }

private:
    // Where an entry stands in the file, as the file spells it.
    struct Spelling
    {
        QByteArray group;
        QByteArray key;
    };
    struct PendingEntry
    {
        QString name; // "section/key", lower case
        QString section;
        QString key;
    };

    void refresh();
    void adopt(KeyFile document);
    bool keepAsBackup(QString *reason);
    void save(int lockWaitMs = LockWaitMs);
    // Sets the pending values into the document, each where the file has it already, a new
    // one at the end of its section.
    void setPendingIntoDocument();
    void retryLater();
    void reportFault(const FileFault &fault, const QString &message = QString());
    void tell(const QString &message);
    static QString cacheKey(const QString &section, const QString &key);

    QString m_path;
    SettingsFile m_file;
    QString m_target; // the file that is read and replaced: m_path, or what its link names
    QString m_backupPath;
    KeyFile m_document;
    std::optional<FileStamp> m_stamp; // of the file as last read or written
    QHash<QString, QString> m_values; // "section/key", lower case
    // The spelling each value was read from, and the other spellings of the same name, which
    // are removed when it is written so that they cannot compete with it at the next load.
    QHash<QString, Spelling> m_homes;
    QHash<QString, QList<Spelling>> m_oddSpellings;
    // Each section as the file spells its header: [TIME] stays [TIME].
    QHash<QString, QByteArray> m_groups;
    QList<PendingEntry> m_pending; // in the order they were first written
    std::unique_ptr<QTimer> m_retry;
    FaultHandler m_onFault;
    UnsavedHandler m_onUnsaved;
    Unsaved m_lastMiss; // why the last save stored nothing (its keys unused)
    QStringList m_untold;
    bool m_faultReported = false;
    bool m_lockFaultTold = false;
    bool m_readOnlyRun = false;
    int m_batchDepth = 0;
    quint64 m_revision = 0;
};

} // namespace orvanta
