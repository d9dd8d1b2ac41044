// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace orvanta {

namespace {

// The one text the user sees when the settings cannot be saved.
QString saveFaultMessage(const QString &path, const QString &reason)
{
    return u"設定を保存できません: %1\n%2"_s.arg(QDir::toNativeSeparators(path), reason);
}

// QSettings only says AccessError; repeating its save steps tells why. It opens an existing
// file for writing before it saves through QSaveFile. When the temporary file can be created,
// committing the file's own bytes leaves the content as it was and still reports a failing
// write or rename (a full disk, for one).
QString saveFailureReason(const QString &path)
{
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        if (!existing.open(QIODevice::ReadWrite))
            return existing.errorString();
    }
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    if (QFileInfo(path).isFile()) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly)) {
            probe.cancelWriting();
            return current.errorString();
        }
        probe.write(current.readAll());
    }
    if (!probe.commit())
        return probe.errorString();
    return u"原因不明のエラー"_s;
}

// Everything this program writes is a QString, which QSettings quotes and escapes so that it
// reads back as the same QString. Other types only come from hand-edited files.
QString storedText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// `path` plus ".bak", or ".bak.1", ".bak.2"... when earlier backups are in the way.
QString freeBackupPath(const QString &path)
{
    QString candidate = path + u".bak"_s;
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = path + u".bak.%1"_s.arg(n);
    return candidate;
}

} // namespace

SettingsStore::SettingsStore(const QString &application)
    : m_path(filePathFor(application))
{
    // Checked before QSettings sees the file: it treats an unreadable file as empty and
    // would replace it on the first write, and it decodes invalid UTF-8 into replacement
    // characters that the next save would make permanent.
    QString brokenReason;
    if (QFileInfo(m_path).isFile()) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            brokenReason = file.errorString();
        else if (!isValidUtf8(file.readAll()))
            brokenReason = u"not UTF-8 text"_s;
    }

    if (brokenReason.isEmpty()) {
        openAndLoad();
        if (m_settings->status() == QSettings::FormatError)
            brokenReason = u"not a readable INI file"_s;
    }

    if (!brokenReason.isEmpty()) {
        m_settings.reset();
        m_values.clear();
        m_oddSpellings.clear();
        const QString backup = freeBackupPath(m_path);
        if (QFile::rename(m_path, backup)) {
            m_backupPath = backup;
            qWarning().noquote() << u"Settings file %1 cannot be used (%2); kept as %3"_s.arg(
                m_path, brokenReason, backup);
        } else {
            qWarning().noquote() << u"Settings file %1 cannot be used (%2) nor kept as %3"_s.arg(
                m_path, brokenReason, backup);
        }
        openAndLoad();
    }
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePathFor(const QString &application)
{
    const QString name = application.toLower();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
           + name + u'/' + name + u".ini"_s;
}

QString SettingsStore::read(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return m_values.value(cacheKey(section, key), defaultValue);
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    const QString name = cacheKey(section, key);
    const auto stored = m_values.constFind(name);
    if (stored != m_values.cend() && *stored == value)
        return;

    m_values.insert(name, value);
    ++m_revision;
    // A hand-edited spelling left beside the lower-case one would compete with it at the next
    // load.
    for (const QString &spelling : m_oddSpellings.take(name))
        m_settings->remove(spelling);
    m_settings->setValue(name, value);
    m_settings->sync();
    // The status stays AccessError once set, even after a later save succeeds; QSettings
    // keeps the unsaved values and tries again on every sync, so later writes still save
    // once the disk allows it.
    if (m_settings->status() == QSettings::AccessError && !m_faultReported)
        reportFault(saveFailureReason(m_path));
}

QString SettingsStore::cacheKey(const QString &section, const QString &key)
{
    return (section + u'/' + key).toLower();
}

void SettingsStore::openAndLoad()
{
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    // A crash during a save must leave the old file or the new one, never a torn one.
    m_settings->setAtomicSyncRequired(true);

    // allKeys() parses every section, so a FormatError anywhere in the file is known after it.
    const QStringList names = m_settings->allKeys();
    for (const QString &name : names) {
        if (name == name.toLower())
            m_values.insert(name, storedText(m_settings->value(name)));
    }
    for (const QString &name : names) {
        const QString lower = name.toLower();
        if (name == lower)
            continue;
        m_oddSpellings[lower].append(name);
        if (!m_values.contains(lower))
            m_values.insert(lower, storedText(m_settings->value(name)));
    }
}

void SettingsStore::reportFault(const QString &reason)
{
    if (m_faultReported)
        return;
    m_faultReported = true;
    const QString message = saveFaultMessage(m_path, reason);
    qWarning().noquote() << QString(message).replace(u'\n', u' ');
    if (m_onFault)
        m_onFault(message);
}

} // namespace orvanta
