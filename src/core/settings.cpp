// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings.h"

#include "settings_keys.h"
#include "settings_store.h"

namespace orvanta {

namespace {

// These lower-case spellings are the ones firstRunFlag() compares with, so what setFirstRunDone()
// stores reads back as true.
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
    // The row supplies section, key name and fallback alike. Keys that stand alone use the default
    // member 1; families pass their own number, counted from 1.
    const KeyRow &row = keyRow(key);
    return store.read(row.sectionName(), row.name(member), row.absentText());
}

ChoiceReading storedChoice(const SettingsStore &store, SettingKey key, int member)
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
    // The first-run flag has returned by now, so a key of any other reader arriving here is a
    // caller's mistake, caught where Q_ASSERT is active.
    Q_ASSERT(keyRow(key).reader == KeyReader::Flag);
    return flagValue(text);
}

// None means that the text is not a number. No range is checked here, so callers must be ready for
// any value that parses.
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

// The rows of one family of city keys.
struct CityRows
{
    SettingKey choice, offset, name, zone;
};

// The braces fill CityRows by position: choice, offset, name, zone. All four have the same type,
// so a swapped pair would compile and read or write the wrong key.
constexpr CityRows cityRows(CityKind kind)
{
    using enum SettingKey;
    return kind == CityKind::Slot ? CityRows{SlotChoice, SlotOffset, SlotName, SlotZone}
                                  : CityRows{PopupChoice, PopupOffset, PopupName, PopupZone};
}

} // namespace

int MapFlags::firstNotFalse() const
{
    for (int m = 1; m <= kMapCount; ++m) {
        // An empty optional compares unequal to false, so a missing flag stops the search just as
        // a true one does: false, none, true, false gives map 2.
        if (of(m) != false)
            return m;
    }
    return 0;
}

Settings::Settings(SettingsStore &store) : m_store(store) {}

const Readings &Settings::readings() const
{
    // The revision is taken before the reading, so a change during readAll() would leave an older
    // number recorded and the next call would read again. Before the first call m_revision is
    // empty, which differs from every number and forces a reading.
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
    const auto city = [this](CityKey key) {
        const CityRows rows = cityRows(key.kind);
        StoredCity stored;
        stored.choice = storedChoice(m_store, rows.choice, key.n);
        stored.offsetText = storedText(m_store, rows.offset, key.n);
        // Parsed from the text just kept, so the two always agree; the raw text remains for
        // display when it is not a number.
        stored.offset = Offset{readNumber(stored.offsetText)};
        stored.name = storedText(m_store, rows.name, key.n);
        stored.zone = storedText(m_store, rows.zone, key.n);
        return stored;
    };

    Readings r;
    // Numbers count from 1 and the arrays from 0: slot 9 lands at index 8, where Readings::city()
    // looks for it.
    for (int k = 1; k <= kSlotCount; ++k)
        r.slotCities[k - 1] = city(CityKey::slot(k));
    r.clockZoneText = storedText(m_store, SettingKey::ClockZoneOffset);
    r.clockZone = readNumber(r.clockZoneText);
    r.clockZoneName = storedText(m_store, SettingKey::ClockZoneName);
    for (int m = 1; m <= kMapCount; ++m)
        r.mapFlags.flags[m - 1] = storedFlag(m_store, SettingKey::MapFlag, m);
    for (int p = 1; p <= kPopupCount; ++p)
        r.popupCities[p - 1] = city(CityKey::popup(p));
    r.firstRunDone = storedFlag(m_store, SettingKey::FirstRunDone);
    // Comparing with true folds an absent or unreadable flag into false, unlike the map flags
    // above, which keep that third state.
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

void Settings::setChoice(CityKey key, int choice)
{
    storeText(m_store, cityRows(key.kind).choice, key.n, QString::number(choice));
}

void Settings::setCustomCity(CityKey key, const QString &offset, const QString &name)
{
    const CityRows rows = cityRows(key.kind);
    // The batch needs a name: an unnamed one would end at once, before the writes it is meant to
    // join. The zone is not touched here, so a caller changing it too holds its own batch() around
    // both calls.
    const SettingsStore::Batch batch(m_store);
    storeText(m_store, rows.offset, key.n, offset);
    storeText(m_store, rows.name, key.n, name);
}

void Settings::setCityZone(CityKey key, const QString &zone)
{
    storeText(m_store, cityRows(key.kind).zone, key.n, zone);
}

void Settings::setClockZone(const QString &offset, const QString &name)
{
    const SettingsStore::Batch batch(m_store);
    storeText(m_store, SettingKey::ClockZoneOffset, offset);
    storeText(m_store, SettingKey::ClockZoneName, name);
}

// Writes this one flag and leaves the others. With maps 1 and 3 both "true", firstNotFalse() gives
// 1, so moving to map 3 also takes a call that sets map 1 to false.
void Settings::setMapFlag(int map, bool chosen)
{
    storeText(m_store, SettingKey::MapFlag, map, flagText(chosen));
}

void Settings::setFirstRunDone()
{
    storeText(m_store, SettingKey::FirstRunDone, flagText(true));
}

void Settings::writeFirstRunDefaults()
{
    const SettingsStore::Batch batch(m_store);
    // Each entry brings its own section and key, so the key table is bypassed here. Values already
    // stored under these keys are replaced.
    for (const SettingEntry &entry : firstRunDefaults())
        m_store.write(entry.section, entry.key, entry.value);
}

void Settings::setRealZones(bool on)
{
    storeText(m_store, SettingKey::RealZones, flagText(on));
}

void Settings::setPlacement(int left, int top)
{
    // Joins both coordinates in one save, so the file is not saved with a new left beside an old
    // top.
    const SettingsStore::Batch batch(m_store);
    storeText(m_store, SettingKey::Left, QString::number(left));
    storeText(m_store, SettingKey::Top, QString::number(top));
}

void Settings::setWinState(int state)
{
    storeText(m_store, SettingKey::WinState, QString::number(state));
}

void Settings::setDaylight(bool shown)
{
    storeText(m_store, SettingKey::Daylight, flagText(shown));
}

} // namespace orvanta
