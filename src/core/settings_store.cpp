// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings_store.h"

#include "settings_text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <glib.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvanta {

namespace {

// Told once, at start, when the file is there but cannot be taken: the run then goes on from
// memory and leaves the file for a later run.
QString readFaultMessage(const QString &file, const QString &reason)
{
    return u"設定を読み込めません: %1\n%2\nこの実行中の変更は保存されません。"_s.arg(
        QDir::toNativeSeparators(file), reason);
}

// Names the settings file, and the folder as well when the folder is what refuses.
QString saveFaultMessage(const QString &file, const FileFault &fault)
{
    const QString cause =
        fault.where == file ? fault.reason
                            : u"%1: %2"_s.arg(QDir::toNativeSeparators(fault.where), fault.reason);
    return u"設定を保存できません: %1\n%2"_s.arg(QDir::toNativeSeparators(file), cause);
}

// Told once a run: saves go on, serialised on the settings folder instead.
QString lockFaultMessage(const FileFault &fault)
{
    return u"設定のロックファイルを使えません: %1\n%2\n保存は設定フォルダーのロックで続けます。"_s
        .arg(QDir::toNativeSeparators(fault.where), fault.reason);
}

} // namespace

SettingsStore::Batch::Batch(SettingsStore &store) : m_store(store)
{
    // An action decides from what the file holds now, not from what this run last saw.
    if (++m_store.m_batchDepth == 1)
        m_store.refresh();
}

SettingsStore::Batch::~Batch()
{
    if (--m_store.m_batchDepth == 0 && !m_store.m_pending.isEmpty())
        m_store.save();
}

SettingsStore::SettingsStore(const QString &application, ReadOnly)
    : m_path(filePathFor(application)), m_file(m_path), m_document(g_key_file_new())
{
    SettingsFile::Contents disk = m_file.load();
    m_target = disk.target;
    if (disk.state == SettingsFile::State::Loaded) {
        adopt(std::move(disk.document));
        m_stamp = disk.stamp;
    }
    m_readOnlyRun = true;
}

SettingsStore::SettingsStore(const QString &application)
    : m_path(filePathFor(application)), m_file(m_path), m_document(g_key_file_new())
{
    SettingsFile::Contents disk = m_file.load();
    m_target = disk.target;
    m_file.removeLeftoverTemporaries(disk.target);
    switch (disk.state) {
    case SettingsFile::State::Loaded:
        adopt(std::move(disk.document));
        m_stamp = disk.stamp;
        break;
    case SettingsFile::State::NotText: {
        QString reason;
        if (keepAsBackup(&reason)) {
            qWarning().noquote() << u"Settings file %1 is not text; kept as %2"_s.arg(m_path,
                                                                                      m_backupPath);
        } else {
            qWarning().noquote() << u"Settings file %1 is not text and cannot be kept (%2)"_s.arg(
                m_path, reason);
            reportFault({m_path, reason});
        }
        break;
    }
    case SettingsFile::State::NotRegular:
    case SettingsFile::State::Unreadable:
    case SettingsFile::State::TooLarge:
        // What this run starts with is not what the file holds: a save would lay it over the
        // user's settings as soon as the file could be read again. Told now, while the
        // program shows what it starts with instead of the file.
        m_readOnlyRun = true;
        m_lastMiss = {{}, Unsaved::Cause::NotReadAtStart, disk.target, disk.reason};
        reportFault({disk.target, disk.reason}, readFaultMessage(m_path, disk.reason));
        break;
    case SettingsFile::State::Absent:
        break;
    }
}

void SettingsStore::setFaultHandler(FaultHandler handler)
{
    m_onFault = std::move(handler);
    // Faults found at start, before anyone could be told.
    if (m_onFault) {
        for (const QString &message : std::exchange(m_untold, QStringList()))
            m_onFault(message);
    }
}

SettingsStore::~SettingsStore()
{
    // The exit's last chance for a save that waited on another copy; no event loop will run
    // a retry after it, so what it cannot store is told.
    if (!m_pending.isEmpty() && m_batchDepth == 0)
        save(FinalLockWaitMs);
    if (!m_pending.isEmpty() && m_onUnsaved)
        m_onUnsaved(unsaved());
}

SettingsStore::Unsaved SettingsStore::unsaved() const
{
    Unsaved result = m_lastMiss;
    result.keys.clear();
    for (const PendingEntry &entry : m_pending)
        result.keys.append(entry.key);
    return result;
}

void SettingsStore::takeInChanges()
{
    refresh();
}

bool SettingsStore::savePending(int lockWaitMs)
{
    if (!m_pending.isEmpty() && m_batchDepth == 0)
        save(lockWaitMs);
    return m_pending.isEmpty();
}

QString SettingsStore::filePathFor(const QString &application)
{
    const QString name = application.toLower();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + name +
           u'/' + name + u".ini"_s;
}

QString SettingsStore::read(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return m_values.value(cacheKey(section, key), defaultValue);
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    // "Unchanged" means unchanged on disk: another copy or a hand edit may have changed the
    // file since this run last read it.
    refresh();
    const QString name = cacheKey(section, key);
    const auto stored = m_values.constFind(name);
    const bool unchanged = stored != m_values.cend() && *stored == value;
    if (unchanged && m_pending.isEmpty())
        return;
    if (!unchanged) {
        m_values.insert(name, value);
        ++m_revision;
        const bool known = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                       [&name](const PendingEntry &e) { return e.name == name; });
        if (!known)
            m_pending.append({name, section.toLower(), key.toLower()});
    }
    if (m_batchDepth == 0)
        save();
}

QString SettingsStore::cacheKey(const QString &section, const QString &key)
{
    return (section + u'/' + key).toLower();
}

void SettingsStore::adopt(KeyFile document)
{
    GKeyFile *file = document.get();
    QHash<QString, QString> values;
    QHash<QString, Spelling> homes;
    QHash<QString, QList<Spelling>> odd;
    QHash<QString, QByteArray> groupSpellings;
    struct OddEntry
    {
        QString name;
        QString value;
        Spelling spelling;
    };
    QList<OddEntry> oddEntries;
    gchar **groups = g_key_file_get_groups(file, nullptr);
    for (gchar **group = groups; *group; ++group) {
        // As spelled: QString::fromUtf8 would drop a leading U+FEFF and so make "\uFEFFtime"
        // the same group as "time".
        const QString groupSpelled = settings_text::utf8Text(*group);
        const QString section = groupSpelled.toLower();
        if (!groupSpellings.contains(section) || groupSpelled == section)
            groupSpellings.insert(section, QByteArray(*group));
        gchar **keys = g_key_file_get_keys(file, *group, nullptr, nullptr);
        for (gchar **key = keys; key && *key; ++key) {
            const QString spelled = groupSpelled + u'/' + settings_text::utf8Text(*key);
            const QString name = spelled.toLower();
            gchar *raw = g_key_file_get_value(file, *group, *key, nullptr);
            const QString value = settings_text::decodedValue(raw);
            g_free(raw);
            const Spelling spelling{QByteArray(*group), QByteArray(*key)};
            if (spelled == name) {
                values.insert(name, value);
                homes.insert(name, spelling);
            } else {
                oddEntries.append({name, value, spelling});
            }
        }
        g_strfreev(keys);
    }
    g_strfreev(groups);
    // The lower-case spelling, which this store writes, wins over hand-made ones; of those,
    // the first in the file.
    for (const OddEntry &entry : std::as_const(oddEntries)) {
        if (!values.contains(entry.name)) {
            values.insert(entry.name, entry.value);
            homes.insert(entry.name, entry.spelling);
        } else {
            odd[entry.name].append(entry.spelling);
        }
    }

    m_document = std::move(document);
    m_homes = std::move(homes);
    m_oddSpellings = std::move(odd);
    m_groups = std::move(groupSpellings);
    // What this run wrote and has not saved yet goes over what the file holds.
    for (const PendingEntry &entry : std::as_const(m_pending))
        values.insert(entry.name, m_values.value(entry.name));
    if (values != m_values) {
        m_values = std::move(values);
        ++m_revision;
    }
}

bool SettingsStore::keepAsBackup(QString *reason)
{
    const std::optional<QString> backup = m_file.keepAsBackup(reason);
    if (backup)
        m_backupPath = *backup;
    return backup.has_value();
}

// Takes in what another copy or a hand edit changed since this run last read or wrote the
// file; a file that is as it was costs one stat, not a read and a parse.
void SettingsStore::refresh()
{
    if (m_readOnlyRun || m_file.stamp() == m_stamp)
        return;
    SettingsFile::Contents disk = m_file.load();
    if (disk.state != SettingsFile::State::Loaded)
        return;
    adopt(std::move(disk.document));
    m_stamp = disk.stamp;
    m_target = disk.target;
}

void SettingsStore::save(int lockWaitMs)
{
    // The file stays as the user left it until a later run has read it.
    if (m_readOnlyRun)
        return;
    m_lastMiss = {};
    if (const std::optional<FileFault> fault = m_file.makeFolder()) {
        reportFault(*fault);
        return;
    }
    const SettingsFile::SaveLock lock(m_file, lockWaitMs);
    if (lock.lockFileFault() && !std::exchange(m_lockFaultTold, true))
        tell(lockFaultMessage(*lock.lockFileFault()));
    if (!lock.held()) {
        // Never unserialised: another copy's save may be under way.
        if (lock.busy()) {
            m_lastMiss = {{}, Unsaved::Cause::Locked, lock.lockedPath(), QString()};
            retryLater();
        } else {
            reportFault(*lock.unlockable());
        }
        return;
    }

    // A hand edit that lands while this save writes makes it read and merge again; one that
    // keeps coming is left to the next try.
    constexpr int Attempts = 3;
    bool reread = false;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // The file as it is on disk now is the base, so that another copy's choices stay.
        QString target = m_target;
        std::optional<FileStamp> base = m_stamp;
        if (reread || m_file.stamp() != m_stamp || !m_stamp) {
            SettingsFile::Contents disk = m_file.load();
            target = disk.target;
            base = disk.stamp;
            switch (disk.state) {
            case SettingsFile::State::Loaded:
                adopt(std::move(disk.document));
                m_stamp = disk.stamp;
                break;
            case SettingsFile::State::Absent:
                base.reset();
                break;
            case SettingsFile::State::NotText: {
                // Never replace a file that could not be kept.
                QString reason;
                if (!keepAsBackup(&reason)) {
                    reportFault({m_path, reason});
                    return;
                }
                target = m_path;
                base.reset();
                break;
            }
            case SettingsFile::State::NotRegular:
            case SettingsFile::State::Unreadable:
            case SettingsFile::State::TooLarge:
                reportFault({disk.target, disk.reason});
                return;
            }
        }

        setPendingIntoDocument();
        gsize length = 0;
        gchar *body = g_key_file_to_data(m_document.get(), &length, nullptr);
        const QByteArray data = settings_text::fileText(QByteArrayView(body, qsizetype(length)));
        g_free(body);
        const SettingsFile::Replaced replaced = m_file.replace(target, data, base);
        if (replaced.changedMeanwhile) {
            reread = true;
            continue;
        }
        if (replaced.fault) {
            reportFault(*replaced.fault);
            return;
        }
        m_pending.clear();
        m_target = target;
        m_stamp = replaced.written;
        // The outage is over; the next one is told again.
        m_faultReported = false;
        if (m_retry)
            m_retry->stop();
        return;
    }
    m_lastMiss = {{}, Unsaved::Cause::KeptChanging, m_path, QString()};
    retryLater();
}

void SettingsStore::setPendingIntoDocument()
{
    GKeyFile *file = m_document.get();
    for (const PendingEntry &entry : std::as_const(m_pending)) {
        for (const Spelling &other : m_oddSpellings.take(entry.name))
            g_key_file_remove_key(file, other.group.constData(), other.key.constData(), nullptr);
        auto home = m_homes.find(entry.name);
        if (home == m_homes.end()) {
            auto group = m_groups.find(entry.section);
            if (group == m_groups.end())
                group = m_groups.insert(entry.section, entry.section.toUtf8());
            home = m_homes.insert(entry.name, {*group, entry.key.toUtf8()});
        }
        g_key_file_set_value(file, home->group.constData(), home->key.constData(),
                             settings_text::escapedValue(m_values.value(entry.name)).constData());
    }
}

void SettingsStore::retryLater()
{
    // Without an event loop (a tool, a test) the next write tries again instead.
    if (!QCoreApplication::instance())
        return;
    if (!m_retry) {
        m_retry = std::make_unique<QTimer>();
        m_retry->setSingleShot(true);
        m_retry->setInterval(RetryMs);
        QObject::connect(m_retry.get(), &QTimer::timeout, m_retry.get(), [this] {
            if (!m_pending.isEmpty() && m_batchDepth == 0)
                save();
        });
    }
    m_retry->start();
}

void SettingsStore::reportFault(const FileFault &fault, const QString &message)
{
    if (!m_readOnlyRun)
        m_lastMiss = {{}, Unsaved::Cause::Refused, fault.where, fault.reason};
    if (m_faultReported)
        return;
    m_faultReported = true;
    tell(message.isEmpty() ? saveFaultMessage(m_path, fault) : message);
}

void SettingsStore::tell(const QString &message)
{
    qWarning().noquote() << QString(message).replace(u'\n', u' ');
    if (m_onFault)
        m_onFault(message);
    else
        m_untold.append(message);
}

} // namespace orvanta
