// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Stored texts as a hand edit or a typing user may leave them, read as numbers, zones, choices
// and flags. Besides crashes and undefined behaviour it checks the results against Qt's own
// number conversion and against the grammar the readers promise.
#include "stored_text_internal.h"
#include "zone_clock.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

// The text as it would be typed in ASCII: Japanese input methods give full-width digits and
// signs, some give U+2212 for the minus, and in their kana modes the ideographic full stop
// (U+3002, or its half-width U+FF61) for the point. The full-width forms are taken from
// Unicode's own <wide> decompositions (through Qt's character data), not from a table of ours.
QString asciiForm(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.decompositionTag() == QChar::Wide)
            out += c.decomposition();
        else if (c == u'\u2212')
            out += u'-';
        else if (c == u'\u3002' || c == u'\uff61')
            out += u'.';
        else
            out += c;
    }
    return out;
}

// Byte 0 picks how the rest becomes text: UTF-8 (what a settings file holds) or raw UTF-16
// (what a line edit may hold, lone surrogates included).
QString textFrom(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    if (data[0] & 1)
        return QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString text((size - 1) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8));
    return text;
}

void checkNumber(const QString &text)
{
    static const QRegularExpression grammar(uR"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"_s);
    const QString ascii = asciiForm(text.trimmed());
    const bool isNumber = grammar.match(ascii).hasMatch();
    const std::optional<double> n = readNumber(text);
    if (n.has_value() != isNumber)
        fail(isNumber ? "readNumber refused a number" : "readNumber took a non-number", text);
    if (!n)
        return;
    if (std::isnan(*n))
        fail("readNumber gave NaN", text);
    bool ok = false;
    const double reference = ascii.toDouble(&ok);
    // Qt refuses what overflows or underflows; everywhere else both round correctly.
    if (ok && reference != *n)
        fail("readNumber differs from QString::toDouble", text);
}

void checkZone(const QString &text)
{
    const std::optional<double> n = readNumber(text);
    const std::optional<double> zone = lookupZone(text);
    const auto inCatalogue = [](double z) {
        return std::find(kZoneCatalogue.begin(), kZoneCatalogue.end(), z) != kZoneCatalogue.end();
    };
    if (!n) {
        if (zone != 0.0)
            fail("a text that is no number did not select zone 0", text);
    } else if (inCatalogue(*n) ? zone != *n : zone.has_value()) {
        fail("lookupZone does not follow the number read", text);
    }
}

void checkChoice(const QString &text, int count)
{
    const std::optional<double> n = readNumber(text);
    const std::optional<int> choice = matchChoice(text, count);
    if (!n) {
        if (choice != 1)
            fail("a choice that is no number did not match 1", text);
        return;
    }
    const bool valid = *n >= 1 && *n <= count && *n == std::floor(*n);
    if (valid ? choice != int(*n) : choice.has_value())
        fail("matchChoice does not follow the number read", text);
}

void checkFlag(const QString &text)
{
    const std::optional<bool> flag = flagValue(text);
    if (flag != flagValue(text.toUpper()) || flag != flagValue(text.toLower()))
        fail("flagValue depends on letter case", text);
    if (flag && text.size() != (*flag ? 4 : 5))
        fail("flagValue took a text of the wrong length", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = textFrom(data, size);
    checkNumber(text);
    checkZone(text);
    checkChoice(text, size == 0 ? 1 : 1 + data[size - 1] % 9);
    checkFlag(text);
    return 0;
}
