// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "stored_text.h"

#include "design.h"

#include <QString>

namespace orvanta {

namespace {

QChar asciiForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９')
        return QChar(u'0' + (u - u'０'));
    switch (u) {
    case u'＋':
        return u'+';
    case u'－':
    case u'−':
        return u'-';
    case u'．':
    // What an input method left on in its kana modes types for the point.
    case u'。':
    case u'｡':
        return u'.';
    default:
        return c;
    }
}

} // namespace

std::optional<double> readNumber(QStringView text)
{
    text = text.trimmed();
    QString ascii;
    ascii.reserve(text.size());
    int digits = 0;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = asciiForm(text[i]);
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else if ((c == u'+' || c == u'-') && i == 0) {
        } else {
            return std::nullopt;
        }
        ascii.append(c);
    }
    if (digits == 0)
        return std::nullopt;
    // Only a sign, digits and one point are left, which toDouble reads exactly; a digit
    // string too long for a double gives infinity, a number outside every catalogue.
    return ascii.toDouble();
}

std::optional<bool> flagValue(QStringView text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

ChoiceReading readChoice(QStringView text, int count)
{
    const std::optional<double> n = readNumber(text);
    if (!n)
        return {};
    for (int value = 1; value <= count; ++value) {
        if (*n == value)
            return {true, value};
    }
    return {true, std::nullopt};
}

std::optional<double> Offset::zone() const
{
    if (!number)
        return kZoneCatalogue.front();
    for (double zone : kZoneCatalogue) {
        if (*number == zone)
            return zone;
    }
    return std::nullopt;
}

} // namespace orvanta
