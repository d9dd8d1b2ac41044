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
    // What an input method left on in its kana modes types for the point.
    case u'。':
    case u'｡':
        return u'.';
    default:
        return c;
    }
}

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

// A key's stored text, in its row's section; a key the file does not hold reads as its
// row's absent text.
QString storedText(const SettingsStore &store, SettingKey key, int member = 1)
{
    const KeyRow &row = keyRow(key);
    return store.read(row.sectionName(), row.name(member), row.absentText());
}

Choice storedChoice(const SettingsStore &store, SettingKey key, int member)
{
    const KeyRow &row = keyRow(key);
    Q_ASSERT(row.reader == KeyReader::Choice);
    return readChoice(storedText(store, key, member), row.choices);
}

// By the rule of the key's row: a designed flag in any letter case, the first-run flag in
// lower case.
std::optional<bool> storedFlag(const SettingsStore &store, SettingKey key, int member = 1)
{
    const QString text = storedText(store, key, member);
    if (keyRow(key).reader == KeyReader::FirstRunFlag)
        return firstRunFlag(text);
    Q_ASSERT(keyRow(key).reader == KeyReader::Flag);
    return flagValue(text);
}

std::optional<double> storedNumber(const SettingsStore &store, SettingKey key, int member = 1)
{
    Q_ASSERT(keyRow(key).reader == KeyReader::Placement || keyRow(key).reader == KeyReader::Offset);
    return readNumber(storedText(store, key, member));
}

void storeText(SettingsStore &store, SettingKey key, int member, const QString &value)
{
    const KeyRow &row = keyRow(key);
    store.write(row.sectionName(), row.name(member), value);
}

void storeText(SettingsStore &store, SettingKey key, const QString &value)
{
    storeText(store, key, 1, value);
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
    const auto city = [this](SettingKey choice, SettingKey offset, SettingKey name, SettingKey zone,
                             int member) {
        CityReading reading;
        reading.choice = storedChoice(m_store, choice, member);
        reading.offsetText = storedText(m_store, offset, member);
        reading.offset = Offset{readNumber(reading.offsetText)};
        reading.name = storedText(m_store, name, member);
        reading.zone = storedText(m_store, zone, member);
        return reading;
    };

    Readings r;
    for (int k = 1; k <= kSlotCount; ++k)
        r.slotCities[k - 1] = city(SettingKey::SlotChoice, SettingKey::SlotOffset,
                                   SettingKey::SlotName, SettingKey::SlotZone, k);
    r.clockZoneText = storedText(m_store, SettingKey::ClockZoneOffset);
    r.clockZone = readNumber(r.clockZoneText);
    r.clockZoneName = storedText(m_store, SettingKey::ClockZoneName);
    for (int m = 1; m <= kMapCount; ++m)
        r.mapFlags[m - 1] = storedFlag(m_store, SettingKey::MapFlag, m);
    for (int p = 1; p <= kPopupCount; ++p)
        r.popupCities[p - 1] = city(SettingKey::PopupChoice, SettingKey::PopupOffset,
                                    SettingKey::PopupName, SettingKey::PopupZone, p);
    r.firstRunDone = storedFlag(m_store, SettingKey::FirstRunDone);
    r.realZones = storedFlag(m_store, SettingKey::RealZones) == true;
    r.daylight = storedFlag(m_store, SettingKey::Daylight) == true;
    r.captionClicks = storedFlag(m_store, SettingKey::CaptionClicks) == true;
    r.workHours = readWorkHours(storedText(m_store, SettingKey::WorkStart),
                                storedText(m_store, SettingKey::WorkEnd),
                                storedText(m_store, SettingKey::WorkDays));
    r.left = storedNumber(m_store, SettingKey::Left);
    r.top = storedNumber(m_store, SettingKey::Top);
    r.winState = storedNumber(m_store, SettingKey::WinState);
    return r;
}

Choice Settings::slotChoice(int slot) const
{
    return readings().slotCities.at(slot - 1).choice;
}

void Settings::setSlotChoice(int slot, int row)
{
    storeText(m_store, SettingKey::SlotChoice, slot, QString::number(row));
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
    storeText(m_store, SettingKey::SlotOffset, slot, offset);
    storeText(m_store, SettingKey::SlotName, slot, name);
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
    storeText(m_store, SettingKey::ClockZoneOffset, offset);
    storeText(m_store, SettingKey::ClockZoneName, name);
}

std::optional<bool> Settings::mapFlag(int map) const
{
    return readings().mapFlags.at(map - 1);
}

void Settings::setMapFlag(int map, bool chosen)
{
    storeText(m_store, SettingKey::MapFlag, map, flagText(chosen));
}

Choice Settings::popupChoice(int popup) const
{
    return readings().popupCities.at(popup - 1).choice;
}

void Settings::setPopupChoice(int popup, int choice)
{
    storeText(m_store, SettingKey::PopupChoice, popup, QString::number(choice));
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
    storeText(m_store, SettingKey::PopupOffset, popup, offset);
    storeText(m_store, SettingKey::PopupName, popup, name);
}

QString Settings::slotZone(int slot) const
{
    return readings().slotCities.at(slot - 1).zone;
}

void Settings::setSlotZone(int slot, const QString &zone)
{
    storeText(m_store, SettingKey::SlotZone, slot, zone);
}

QString Settings::popupZone(int popup) const
{
    return readings().popupCities.at(popup - 1).zone;
}

void Settings::setPopupZone(int popup, const QString &zone)
{
    storeText(m_store, SettingKey::PopupZone, popup, zone);
}

std::optional<bool> Settings::firstRunDone() const
{
    return readings().firstRunDone;
}

void Settings::setFirstRunDone()
{
    storeText(m_store, SettingKey::FirstRunDone, flagText(true));
}

void Settings::writeFirstRunDefaults()
{
    const SettingsStore::Batch batch(m_store);
    for (const SettingEntry &entry : firstRunDefaults())
        m_store.write(entry.section, entry.key, entry.value);
}

bool Settings::realZones() const
{
    return readings().realZones;
}

void Settings::setRealZones(bool on)
{
    storeText(m_store, SettingKey::RealZones, flagText(on));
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
    storeText(m_store, SettingKey::Left, QString::number(left));
    storeText(m_store, SettingKey::Top, QString::number(top));
}

void Settings::setWinState(int state)
{
    storeText(m_store, SettingKey::WinState, QString::number(state));
}

bool Settings::daylight() const
{
    return readings().daylight;
}

void Settings::setDaylight(bool shown)
{
    storeText(m_store, SettingKey::Daylight, flagText(shown));
}

bool Settings::captionClicks() const
{
    return readings().captionClicks;
}

} // namespace orvanta
