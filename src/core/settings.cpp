// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings.h"

#include "settings_keys.h"
#include "settings_store.h"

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
        return u'.';
    default:
        return c;
    }
}

// A popup's choices: 1 hidden, 2 preset city, 3 custom city.
constexpr int kPopupChoices = 3;

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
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

std::optional<double> lookupZone(QStringView offsetText)
{
    return Offset{readNumber(offsetText)}.zone();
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

Choice readChoice(QStringView text, int count)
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

std::optional<int> matchChoice(QStringView choiceText, int count)
{
    return readChoice(choiceText, count).matched();
}

std::optional<bool> flagValue(QStringView text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

Settings::Settings(SettingsStore &store) : m_store(store) {}

template <typename Reading, typename Key, typename Parse>
const Reading &Settings::cached(Cached<Reading> &cache, Key key, Parse parse) const
{
    const quint64 revision = m_store.revision();
    if (cache.revision == revision)
        return cache.reading;
    // Another key's write changes the revision too; the text tells whether this one changed.
    QString text = readTime(key());
    if (!cache.revision || text != cache.text) {
        cache.reading = parse(text);
        cache.text = std::move(text);
        ++m_readings;
    }
    cache.revision = revision;
    return cache.reading;
}

QString Settings::readTime(const QString &key) const
{
    return m_store.read(keys::time(), key);
}

void Settings::writeTime(const QString &key, const QString &value)
{
    m_store.write(keys::time(), key, value);
}

Choice Settings::slotChoice(int slot) const
{
    return cached(
        m_slotChoices.at(slot - 1), [slot] { return keys::slotChoice(slot); },
        [](QStringView t) { return readChoice(t, kCustomRow); });
}

void Settings::setSlotChoice(int slot, int row)
{
    writeTime(keys::slotChoice(slot), QString::number(row));
}

QString Settings::slotOffsetText(int slot) const
{
    return readTime(keys::slotOffset(slot));
}

Offset Settings::slotOffset(int slot) const
{
    return cached(
        m_slotOffsets.at(slot - 1), [slot] { return keys::slotOffset(slot); },
        [](QStringView t) { return Offset{readNumber(t)}; });
}

QString Settings::slotName(int slot) const
{
    return readTime(keys::slotName(slot));
}

void Settings::setSlotCity(int slot, const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    writeTime(keys::slotOffset(slot), offset);
    writeTime(keys::slotName(slot), name);
}

QString Settings::clockZoneText() const
{
    return readTime(keys::clockZoneOffset());
}

std::optional<double> Settings::clockZone() const
{
    return cached(
        m_clockZone, [] { return keys::clockZoneOffset(); },
        [](QStringView t) { return readNumber(t); });
}

QString Settings::clockZoneName() const
{
    return readTime(keys::clockZoneName());
}

void Settings::setClockZone(const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    writeTime(keys::clockZoneOffset(), offset);
    writeTime(keys::clockZoneName(), name);
}

std::optional<bool> Settings::mapFlag(int map) const
{
    return cached(
        m_mapFlags.at(map - 1), [map] { return keys::mapFlag(map); },
        [](QStringView t) { return flagValue(t); });
}

void Settings::setMapFlag(int map, bool chosen)
{
    writeTime(keys::mapFlag(map), flagText(chosen));
}

Choice Settings::popupChoice(int popup) const
{
    return cached(
        m_popupChoices.at(popup - 1), [popup] { return keys::popupChoice(popup); },
        [](QStringView t) { return readChoice(t, kPopupChoices); });
}

void Settings::setPopupChoice(int popup, int choice)
{
    writeTime(keys::popupChoice(popup), QString::number(choice));
}

QString Settings::popupOffsetText(int popup) const
{
    return readTime(keys::popupOffset(popup));
}

Offset Settings::popupOffset(int popup) const
{
    return cached(
        m_popupOffsets.at(popup - 1), [popup] { return keys::popupOffset(popup); },
        [](QStringView t) { return Offset{readNumber(t)}; });
}

QString Settings::popupName(int popup) const
{
    return readTime(keys::popupName(popup));
}

void Settings::setPopupCity(int popup, const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    writeTime(keys::popupOffset(popup), offset);
    writeTime(keys::popupName(popup), name);
}

std::optional<bool> Settings::firstRunDone() const
{
    return flagValue(readTime(keys::firstRunDone()));
}

void Settings::setFirstRunDone()
{
    writeTime(keys::firstRunDone(), flagText(true));
}

bool Settings::realZones() const
{
    return flagValue(m_store.read(keys::orvanta(), keys::realZones())) == true;
}

void Settings::setRealZones(bool on)
{
    m_store.write(keys::orvanta(), keys::realZones(), flagText(on));
}

std::optional<double> Settings::left() const
{
    return readNumber(m_store.read(keys::position(), keys::left(), QStringLiteral("0")));
}

std::optional<double> Settings::top() const
{
    return readNumber(m_store.read(keys::position(), keys::top(), QStringLiteral("0")));
}

std::optional<double> Settings::winState() const
{
    return readNumber(m_store.read(keys::position(), keys::winState(), QStringLiteral("0")));
}

void Settings::setPlacement(int left, int top)
{
    const SettingsStore::Batch batch(m_store);
    m_store.write(keys::position(), keys::left(), QString::number(left));
    m_store.write(keys::position(), keys::top(), QString::number(top));
}

void Settings::setWinState(int state)
{
    m_store.write(keys::position(), keys::winState(), QString::number(state));
}

bool Settings::daylight() const
{
    return flagValue(m_store.read(keys::orvanta(), keys::daylight())) == true;
}

void Settings::setDaylight(bool shown)
{
    m_store.write(keys::orvanta(), keys::daylight(), flagText(shown));
}

} // namespace orvanta
