// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings_store.h"

#include "settings_text.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include <glib.h>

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

} // namespace

SettingsStore::Batch::Batch(SettingsStore &store) : m_store(store)
{
    ++m_store.m_batchDepth;
}

SettingsStore::Batch::~Batch()
{
    if (--m_store.m_batchDepth == 0 && !m_store.m_pending.isEmpty())
        m_store.save();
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
        reportFault({disk.target, disk.reason}, readFaultMessage(m_path, disk.reason));
        break;
    case SettingsFile::State::Absent:
        break;
    }
}

void SettingsStore::setFaultHandler(FaultHandler handler)
{
    m_onFault = std::move(handler);
    // A fault found at start, before anyone could be told.
    if (m_onFault && !m_untoldFault.isEmpty())
        m_onFault(std::exchange(m_untoldFault, QString()));
}

SettingsStore::~SettingsStore() = default;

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
        m_pending.insert(name, {section.toLower(), key.toLower()});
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
    QHash<QString, QList<std::pair<QByteArray, QByteArray>>> odd;
    QList<std::pair<QString, QString>> oddValues;
    gchar **groups = g_key_file_get_groups(file, nullptr);
    for (gchar **group = groups; *group; ++group) {
        gchar **keys = g_key_file_get_keys(file, *group, nullptr, nullptr);
        for (gchar **key = keys; key && *key; ++key) {
            // As spelled: QString::fromUtf8 would drop a leading U+FEFF and so make "\uFEFFtime"
            // the same group as "time".
            const QString spelled =
                settings_text::utf8Text(*group) + u'/' + settings_text::utf8Text(*key);
            const QString name = spelled.toLower();
            gchar *raw = g_key_file_get_value(file, *group, *key, nullptr);
            const QString value = settings_text::decodedValue(raw);
            g_free(raw);
            if (spelled == name) {
                values.insert(name, value);
            } else {
                odd[name].append({QByteArray(*group), QByteArray(*key)});
                oddValues.append({name, value});
            }
        }
        g_strfreev(keys);
    }
    g_strfreev(groups);
    // The lower-case spelling, which this store writes, wins over hand-made ones.
    for (const auto &[name, value] : std::as_const(oddValues)) {
        if (!values.contains(name))
            values.insert(name, value);
    }

    m_document = std::move(document);
    m_oddSpellings = std::move(odd);
    // What this run wrote and has not saved yet goes over what the file holds.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        values.insert(it.key(), m_values.value(it.key()));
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

void SettingsStore::save()
{
    // The file stays as the user left it until a later run has read it.
    if (m_readOnlyRun)
        return;
    if (const std::optional<FileFault> fault = m_file.makeFolder()) {
        reportFault(*fault);
        return;
    }
    const SettingsFile::SaveLock lock(m_file);

    // The file as it is on disk now is the base, so that another copy's choices stay.
    QString target = m_target;
    if (m_file.stamp() != m_stamp || !m_stamp) {
        SettingsFile::Contents disk = m_file.load();
        target = disk.target;
        switch (disk.state) {
        case SettingsFile::State::Loaded:
            adopt(std::move(disk.document));
            m_stamp = disk.stamp;
            break;
        case SettingsFile::State::Absent:
            break;
        case SettingsFile::State::NotText: {
            // Never replace a file that could not be kept.
            QString reason;
            if (!keepAsBackup(&reason)) {
                reportFault({m_path, reason});
                return;
            }
            target = m_path;
            break;
        }
        case SettingsFile::State::NotRegular:
        case SettingsFile::State::Unreadable:
        case SettingsFile::State::TooLarge:
            reportFault({disk.target, disk.reason});
            return;
        }
    }

    GKeyFile *file = m_document.get();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        for (const auto &[group, key] : m_oddSpellings.take(it.key()))
            g_key_file_remove_key(file, group.constData(), key.constData(), nullptr);
        g_key_file_set_value(file, it->first.toUtf8().constData(), it->second.toUtf8().constData(),
                             settings_text::escapedValue(m_values.value(it.key())).constData());
    }
    gsize length = 0;
    gchar *body = g_key_file_to_data(file, &length, nullptr);
    const QByteArray data = settings_text::fileText(QByteArrayView(body, qsizetype(length)));
    g_free(body);
    if (const std::optional<FileFault> fault = m_file.replace(target, data)) {
        reportFault(*fault);
        return;
    }

    m_pending.clear();
    m_target = target;
    m_stamp = m_file.stamp();
    // The outage is over; the next one is told again.
    m_faultReported = false;
}

void SettingsStore::reportFault(const FileFault &fault, const QString &message)
{
    if (m_faultReported)
        return;
    m_faultReported = true;
    const QString text = message.isEmpty() ? saveFaultMessage(m_path, fault) : message;
    qWarning().noquote() << QString(text).replace(u'\n', u' ');
    if (m_onFault)
        m_onFault(text);
    else
        m_untoldFault = text;
}

} // namespace orvanta
