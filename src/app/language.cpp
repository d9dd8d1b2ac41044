// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "language.h"

#include <QByteArray>
#include <QtGlobal>

namespace orvanta {

Language messageLanguage()
{
    // The order in which the C library itself picks the language of messages.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value.startsWith("ja") ? Language::Japanese : Language::English;
    }
    return Language::English;
}

} // namespace orvanta
