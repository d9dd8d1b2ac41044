// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace orvanta {

// The per-user store of every choice that survives a restart: text values addressed by
// section and key, one INI file per application name. Names compare without regard to
// letter case; values round-trip exactly. Reads come from memory; a write is on disk,
// replaced atomically, when it returns.
class SettingsStore
{
public:
    // Called at most once per store, the first time the file cannot be written, with a
    // message that names the file and the system's reason. The store goes on working on
    // its values in memory.
    using FaultHandler = std::function<void(const QString &message)>;

    // The store of `application`, kept in $XDG_CONFIG_HOME/<app>/<app>.ini (the name in
    // lower case, ~/.config when XDG_CONFIG_HOME is unset).
    explicit SettingsStore(const QString &application);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    static QString filePathFor(const QString &application);
    QString filePath() const { return m_path; }

    // The stored text, or `defaultValue` when the entry does not exist.
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const;
    // Stores `value`; writing the value already stored touches nothing.
    void write(const QString &section, const QString &key, const QString &value);

    void setFaultHandler(FaultHandler handler) { m_onFault = std::move(handler); }

    // Changes whenever any value held in memory changes, so that readers can keep what they
    // made of a text until the text itself changes.
    quint64 revision() const { return m_revision; }

    // Where an unreadable or unparsable file found at start was kept; empty if none was.
    QString backupPath() const { return m_backupPath; }

private:
    static QString cacheKey(const QString &section, const QString &key);
    void openAndLoad();
    void reportFault(const QString &reason);

    QString m_path;
    QString m_backupPath;
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_values; // "section/key", lower case
    // Names found in the file in other letter cases, removed when their entry is written.
    QHash<QString, QStringList> m_oddSpellings;
    FaultHandler m_onFault;
    bool m_faultReported = false;
    quint64 m_revision = 0;
};

} // namespace orvanta
