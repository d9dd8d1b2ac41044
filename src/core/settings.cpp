// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings.h"

#include "settings_defaults.h"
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
    // What an input method left on in its kana modes types for the point.
    case u'。':
    case u'｡':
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

// The first-run flag keeps the splash's own rule, by the text in lower case: a flag that only
// Unicode case folding makes "false" is no finished set-up, and the user gets the dialog.
std::optional<bool> firstRunFlag(const QString &text)
{
    const QString flag = text.toLower();
    if (flag == u"true")
        return true;
    if (flag == u"false")
        return false;
    return std::nullopt;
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

const Readings &Settings::readings() const
{
    const quint64 revision = m_store.revision();
    if (m_revision != revision) {
        m_readings = readAll();
        m_revision = revision;
        ++m_snapshotsMade;
    }
    return m_readings;
}

Readings Settings::readAll() const
{
    const auto city = [this](const QString &choice, int choices, const QString &offset,
                             const QString &name) {
        CityReading reading;
        reading.choice = readChoice(readTime(choice), choices);
        reading.offsetText = readTime(offset);
        reading.offset = Offset{readNumber(reading.offsetText)};
        reading.name = readTime(name);
        return reading;
    };
    const auto placement = [this](const QString &key) {
        return readNumber(m_store.read(keys::position(), key, QStringLiteral("0")));
    };

    Readings r;
    for (int k = 1; k <= kSlotCount; ++k)
        r.slotCities[k - 1] =
            city(keys::slotChoice(k), kCustomRow, keys::slotOffset(k), keys::slotName(k));
    r.clockZoneText = readTime(keys::clockZoneOffset());
    r.clockZone = readNumber(r.clockZoneText);
    r.clockZoneName = readTime(keys::clockZoneName());
    for (int m = 1; m <= kMapCount; ++m)
        r.mapFlags[m - 1] = flagValue(readTime(keys::mapFlag(m)));
    for (int p = 1; p <= kPopupCount; ++p)
        r.popupCities[p - 1] =
            city(keys::popupChoice(p), kPopupChoices, keys::popupOffset(p), keys::popupName(p));
    r.firstRunDone = firstRunFlag(readTime(keys::firstRunDone()));
    r.realZones = flagValue(m_store.read(keys::orvanta(), keys::realZones())) == true;
    r.daylight = flagValue(m_store.read(keys::orvanta(), keys::daylight())) == true;
    r.left = placement(keys::left());
    r.top = placement(keys::top());
    r.winState = placement(keys::winState());
    return r;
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
    return readings().slotCities.at(slot - 1).choice;
}

void Settings::setSlotChoice(int slot, int row)
{
    writeTime(keys::slotChoice(slot), QString::number(row));
}

QString Settings::slotOffsetText(int slot) const
{
    return readings().slotCities.at(slot - 1).offsetText;
}

Offset Settings::slotOffset(int slot) const
{
    return readings().slotCities.at(slot - 1).offset;
}

QString Settings::slotName(int slot) const
{
    return readings().slotCities.at(slot - 1).name;
}

void Settings::setSlotCity(int slot, const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    writeTime(keys::slotOffset(slot), offset);
    writeTime(keys::slotName(slot), name);
}

QString Settings::clockZoneText() const
{
    return readings().clockZoneText;
}

std::optional<double> Settings::clockZone() const
{
    return readings().clockZone;
}

QString Settings::clockZoneName() const
{
    return readings().clockZoneName;
}

void Settings::setClockZone(const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    writeTime(keys::clockZoneOffset(), offset);
    writeTime(keys::clockZoneName(), name);
}

std::optional<bool> Settings::mapFlag(int map) const
{
    return readings().mapFlags.at(map - 1);
}

void Settings::setMapFlag(int map, bool chosen)
{
    writeTime(keys::mapFlag(map), flagText(chosen));
}

Choice Settings::popupChoice(int popup) const
{
    return readings().popupCities.at(popup - 1).choice;
}

void Settings::setPopupChoice(int popup, int choice)
{
    writeTime(keys::popupChoice(popup), QString::number(choice));
}

QString Settings::popupOffsetText(int popup) const
{
    return readings().popupCities.at(popup - 1).offsetText;
}

Offset Settings::popupOffset(int popup) const
{
    return readings().popupCities.at(popup - 1).offset;
}

QString Settings::popupName(int popup) const
{
    return readings().popupCities.at(popup - 1).name;
}

void Settings::setPopupCity(int popup, const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    writeTime(keys::popupOffset(popup), offset);
    writeTime(keys::popupName(popup), name);
}

std::optional<bool> Settings::firstRunDone() const
{
    return readings().firstRunDone;
}

void Settings::setFirstRunDone()
{
    writeTime(keys::firstRunDone(), flagText(true));
}

void Settings::writeFirstRunDefaults()
{
    const SettingsStore::Batch batch(m_store);
    for (const TimeEntry &row : kFirstRunDefaults)
        writeTime(row.key.toString(), row.value.toString());
}

bool Settings::realZones() const
{
    return readings().realZones;
}

void Settings::setRealZones(bool on)
{
    m_store.write(keys::orvanta(), keys::realZones(), flagText(on));
}

std::optional<double> Settings::left() const
{
    return readings().left;
}

std::optional<double> Settings::top() const
{
    return readings().top;
}

std::optional<double> Settings::winState() const
{
    return readings().winState;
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
    return readings().daylight;
}

void Settings::setDaylight(bool shown)
{
    m_store.write(keys::orvanta(), keys::daylight(), flagText(shown));
}

} // namespace orvanta
