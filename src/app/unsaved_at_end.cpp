// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "unsaved_at_end.h"

#include <QDir>
#include <QLocale>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace orvanta {

// Turns a record of settings that could not be stored into one line of text, and has the store's
// handler print that line to standard error. tellUnsavedAtEnd only registers the handler; the text
// is built when the store calls it, from the keys, the path and the cause.
QString unsavedMessage(const SettingsStore::Unsaved &unsaved, bool japanese)
{
    using Cause = SettingsStore::Unsaved::Cause;
    const QString keys = unsaved.keys.join(u", "_s);
    const QString where = QDir::toNativeSeparators(unsaved.where);
    QString why;
    switch (unsaved.cause) {
    case Cause::Locked:
        why = japanese ? u"設定ファイルはほかのプロセスがロックしています (%1)"_s.arg(where)
                       : u"the settings file is locked by another process (%1)"_s.arg(where);
        break;
    case Cause::Refused:
        // Both values go in with one arg() call, so a "%2" inside the path is not taken for a
        // placeholder. The reason is passed on as it came, in either language.
        why = u"%1: %2"_s.arg(where, unsaved.reason);
        break;
    case Cause::NotReadAtStart:
        why = japanese
                  ? u"設定ファイルを起動時に読み込めませんでした (%1: %2)"_s.arg(where,
                                                                                 unsaved.reason)
                  : u"the settings file could not be read at start (%1: %2)"_s.arg(where,
                                                                                   unsaved.reason);
        break;
    case Cause::KeptChanging:
        why = japanese ? u"保存するたびに設定ファイルがほかから変更されました (%1)"_s.arg(where)
                       : u"the settings file kept changing while it was saved (%1)"_s.arg(where);
        break;
    }
    return japanese ? u"orvanta: %1 を保存できませんでした: %2"_s.arg(keys, why)
                    : u"orvanta: could not store %1: %2"_s.arg(keys, why);
}

void tellUnsavedAtEnd(SettingsStore &store)
{
    store.setUnsavedHandler([](const SettingsStore::Unsaved &unsaved) {
        const bool japanese = QLocale::system().language() == QLocale::Japanese;
        // The temporary UTF-8 bytes live until the end of this statement, so the pointer stays
        // valid throughout the call.
        std::fprintf(stderr, "%s\n", unsavedMessage(unsaved, japanese).toUtf8().constData());
    });
}

} // namespace orvanta
