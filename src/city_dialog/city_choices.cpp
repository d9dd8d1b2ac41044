// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_choices.h"

#include "city_dialog_layout.h"
#include "popup_rule.h"
#include "zone_clock.h"

#include <algorithm>

namespace orvanta {

namespace {

// A row's caption, as its label in the dialog shows it.
QString captionOfLabel(int number)
{
    const auto it = std::find_if(form2::kLabels.begin(), form2::kLabels.end(),
                                 [number](const form2::Label &c) { return c.number == number; });
    return it == form2::kLabels.end() ? QString() : it->caption.toString();
}

// What this copy knows of a city's keys after it wrote its custom city: the stored texts, the
// choice left as this copy last applied or wrote it.
void takeCustomCity(StoredCity &known, const StoredCity &stored)
{
    const ChoiceReading choice = known.choice;
    known = stored;
    known.choice = choice;
}

} // namespace

CityChoices::CityChoices(SettingsStore &store, MainWindowSurface &surface)
    : m_store(store), m_settings(store), m_surface(surface)
{
    reset();
}

void CityChoices::reset()
{
    // As a new dialog has it: no row selected, every box empty and every control showing.
    m_slotRows.fill(0);
    m_slotEntryShown.fill(true);
    m_popupRows.fill(0);
    m_popupEntryShown.fill(true);
    m_map = 0;
    m_boxes.fill(QString());
    m_zones.fill(QString());
    m_zoneNames.fill(QString());
    m_clockZoneReadOnly = false;
    m_clockZoneLocked = false;
}

bool CityChoices::ensureLoaded()
{
    if (m_loaded)
        return true;
    m_loaded = true;
    reset();
    const bool loaded = load();
    // What the popups account for is the file as loaded, also where the load step ended
    // early: an outside change is one made after this.
    const Readings &stored = m_settings.readings();
    std::copy(stored.popupCities.begin(), stored.popupCities.end(), m_knownPopups.begin() + 1);
    emit changed();
    return loaded;
}

void CityChoices::forget()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    reset();
    emit changed();
}

bool CityChoices::load()
{
    const auto batch = m_settings.batch();
    // A copy: the map choice below rewrites the map flags, and the load step goes on with
    // what it found.
    const Readings stored = m_settings.readings();
    m_boxes[form2::kClockZoneOffsetBox] = stored.clockZoneText;
    m_boxes[form2::kClockZoneNameBox] = stored.clockZoneName;
    // Read-only; the tab order and "OK" stay as they are until "設定" locks the zone.
    m_clockZoneReadOnly = true;

    const MapFlags &flags = stored.mapFlags;
    if (const int map = flags.firstNotFalse(); map != 0 && !flags.of(map))
        return false;
    applyMapFlags(flags);

    for (int p = 1; p <= kPopupCount; ++p) {
        const StoredCity &city = stored.city(CityKey::popup(p));
        m_boxes[form2::popupOffsetBox(p)] = city.offsetText;
        showStoredCity(form2::popupNameBox(p), city.name, city.zone);
    }

    for (int p = 1; p <= kPopupCount; ++p) {
        const ChoiceReading &choice = stored.city(CityKey::popup(p)).choice;
        if (!choice.comparable)
            return false;
        applyPopupChoice(p, choice);
    }
    return true;
}

void CityChoices::restore()
{
    const auto batch = m_settings.batch();
    // The map first: the first whose flag is not "false" is shown, an absent or unreadable
    // flag counting as set, so that a store without any map choice shows map 1.
    const MapFlags flags = m_settings.readings().mapFlags;
    if (const int map = flags.firstNotFalse()) {
        m_surface.showMapPicture(map);
        if (flags.of(map) != true)
            m_settings.setMapFlag(map, true);
    }

    // Read before the state exists: its load step and the selections below write these keys
    // again, and what was stored at start is what is applied.
    const Readings stored = m_settings.readings();

    // The popups' custom boxes first, so that a popup on its custom city finds its name box
    // filled when its row is selected. Each value is read as its box is set: the load step,
    // run by the first access, may have rewritten it. Every step asks for the state afresh: a
    // load step that fails costs only the step that caused it.
    for (int p = 1; p <= kPopupCount; ++p) {
        ifLoaded([&] {
            const StoredCity &now = m_settings.readings().city(CityKey::popup(p));
            setBoxText(form2::popupOffsetBox(p), now.offsetText);
            m_knownPopups[p].offsetText = now.offsetText;
            m_knownPopups[p].offset = now.offset;
        });
        ifLoaded([&] {
            const StoredCity &now = m_settings.readings().city(CityKey::popup(p));
            showStoredCity(form2::popupNameBox(p), now.name, now.zone);
            m_knownPopups[p].name = now.name;
            m_knownPopups[p].zone = now.zone;
        });
    }
    for (int p = 1; p <= kPopupCount; ++p)
        ifLoaded([&] { applyPopupChoice(p, stored.city(CityKey::popup(p)).choice); });
    for (int k = 1; k <= kSlotCount; ++k)
        ifLoaded([&] { applySlotChoice(k, stored.city(CityKey::slot(k))); });
}

void CityChoices::open()
{
    // Read before the first access, which may load the state: its map choice rewrites the
    // map flags, and what was stored when "設定" was pressed is what is applied.
    const auto batch = m_settings.batch();
    const Readings stored = m_settings.readings();
    // The popups' boxes as the file has them now, should another hand have changed them
    // since the last tick.
    followStore();

    // Every step is guarded. A stored value that cannot be compared opens its branch as if it
    // had matched.
    ifLoaded([&] { setBoxText(form2::kClockZoneOffsetBox, m_settings.readings().clockZoneText); });
    ifLoaded([&] { setBoxText(form2::kClockZoneNameBox, m_settings.readings().clockZoneName); });
    ifLoaded([&] { lockClockZone(); });
    ifLoaded([&] { applyMapFlags(stored.mapFlags); });
    for (int k = 1; k <= kSlotCount; ++k)
        ifLoaded([&] { applySlotChoice(k, stored.city(CityKey::slot(k))); });
}

void CityChoices::applySlotChoice(int slot, const StoredCity &stored)
{
    // Whatever the row: a custom city kept in the file behind a preset row is no news when
    // this copy's user chooses "その他" later.
    m_knownSlots[slot] = stored;
    const std::optional<int> row = stored.choice.matched();
    if (!row)
        return; // the name box keeps its text
    chooseSlotRow(slot, *row);
    if (*row != kCustomRow)
        return;
    setBoxText(form2::slotOffsetBox(slot), stored.offsetText);
    showStoredCity(form2::slotNameBox(slot), stored.name, stored.zone);
    m_surface.setSlotName(slot, stored.name);
}

void CityChoices::followStore()
{
    if (m_followedRevision == m_store.revision())
        return;
    m_followedRevision = m_store.revision();
    const Readings now = m_settings.readings();
    for (int k = 1; k <= kSlotCount; ++k)
        followSlot(k, now.city(CityKey::slot(k)));
    // Absent, the popups' state is loaded from the file as it is then.
    if (m_loaded) {
        for (int p = 1; p <= kPopupCount; ++p)
            followPopup(p, now.city(CityKey::popup(p)));
    }
}

void CityChoices::followSlot(int slot, const StoredCity &now)
{
    StoredCity &known = m_knownSlots[slot];
    const bool choiceChanged = now.choice != known.choice;
    const bool offsetChanged = now.offsetText != known.offsetText;
    const bool cityChanged = now.name != known.name || now.zone != known.zone;
    known = now;
    const std::optional<int> row = now.choice.matched();
    if (!row)
        return; // as at the restore, the name box keeps its text
    if (choiceChanged)
        showSlotRow(slot, *row);
    // A preset row's hidden boxes keep their text, as they do when this copy chooses it.
    if (*row != kCustomRow)
        return;
    if (choiceChanged || offsetChanged)
        setBoxText(form2::slotOffsetBox(slot), now.offsetText);
    if (choiceChanged || cityChanged) {
        showStoredCity(form2::slotNameBox(slot), now.name, now.zone);
        m_surface.setSlotName(slot, now.name);
    }
}

void CityChoices::followPopup(int popup, const StoredCity &now)
{
    StoredCity &known = m_knownPopups[popup];
    const bool choiceChanged = now.choice != known.choice;
    const bool offsetChanged = now.offsetText != known.offsetText;
    const bool cityChanged = now.name != known.name || now.zone != known.zone;
    known = now;
    const std::optional<int> row = now.choice.matched();
    // The load step fills a popup's boxes whatever its choice; a choice that turns to the
    // custom city brings the stored one with it, not what the boxes held from before.
    const bool toCustom = choiceChanged && row == kPopupCustom;
    if (toCustom || offsetChanged)
        setBoxText(form2::popupOffsetBox(popup), now.offsetText);
    if (toCustom || cityChanged)
        showStoredCity(form2::popupNameBox(popup), now.name, now.zone);
    // The boxes on the main window are the tick's, which also leaves them alone when no map
    // key lets a pass run.
    if (choiceChanged && row)
        selectPopupRow(popup, *row);
}

void CityChoices::applyPopupChoice(int popup, const ChoiceReading &choice)
{
    if (const std::optional<int> row = choice.matched())
        choosePopupRow(popup, *row);
}

void CityChoices::applyMapFlags(const MapFlags &flags)
{
    if (const int map = flags.firstNotFalse())
        chooseMap(map);
}

void CityChoices::lockClockZone()
{
    m_clockZoneReadOnly = true;
    m_clockZoneLocked = true;
    emit changed();
}

void CityChoices::setBoxText(int box, const QString &text)
{
    if (m_boxes.at(box) == text)
        return;
    m_boxes[box] = text;
    if (text != m_zoneNames[box]) {
        m_zones[box].clear();
        m_zoneNames[box].clear();
    }
    emit changed();
}

void CityChoices::showStoredCity(int nameBox, const QString &name, const QString &zone)
{
    m_boxes.at(nameBox) = name;
    m_zones[nameBox] = zone;
    m_zoneNames[nameBox] = zone.isEmpty() ? QString() : name;
    emit changed();
}

void CityChoices::chooseCity(int nameBox, const QString &name, const QString &offset,
                             const QString &zone)
{
    m_boxes.at(nameBox - 1) = offset;
    showStoredCity(nameBox, name, zone);
}

std::optional<QString> CityChoices::zoneToWrite(int nameBox, const QString &stored) const
{
    const QString zone = m_boxes[nameBox] == m_zoneNames[nameBox] ? m_zones[nameBox] : QString();
    // A file that neither holds a zone nor is to hold one never sees the key.
    if (zone == stored && zone.isEmpty())
        return std::nullopt;
    return zone;
}

void CityChoices::clearRow(int frame)
{
    if (frame == form2::kMapFrame)
        m_map = 0;
    else if (frame >= form2::popupFrame(1) && frame <= form2::popupFrame(kPopupCount))
        m_popupRows.at(frame - form2::popupFrame(1) + 1) = 0;
    else
        m_slotRows.at(frame) = 0;
    emit changed();
}

EmptyBoxes CityChoices::emptyOf(const QString &offset, const QString &name)
{
    return {offset.isEmpty(), name.isEmpty()};
}

void CityChoices::chooseSlotRow(int slot, int row)
{
    const CityKey key = CityKey::slot(slot);
    m_settings.setChoice(key, row);
    m_knownSlots.at(slot).choice = m_settings.readings().city(key).choice;
    showSlotRow(slot, row);
}

void CityChoices::showSlotRow(int slot, int row)
{
    m_slotRows.at(slot) = row;
    const bool custom = row == kCustomRow;
    if (!custom)
        m_surface.setSlotName(slot, captionOfLabel(form2::slotLabel(slot, row)));
    // The hidden boxes keep their text.
    m_slotEntryShown[slot] = custom;
    emit changed();
}

EmptyBoxes CityChoices::enterSlotCity(int slot)
{
    const QString offset = m_boxes[form2::slotOffsetBox(slot)];
    const QString name = m_boxes[form2::slotNameBox(slot)];
    m_surface.setSlotName(slot, name);
    // Stored first, checked after: an empty box stays stored. The zone goes in the same save.
    const CityKey key = CityKey::slot(slot);
    const auto batch = m_settings.batch();
    m_settings.setCustomCity(key, offset, name);
    if (const auto zone =
            zoneToWrite(form2::slotNameBox(slot), m_settings.readings().city(key).zone))
        m_settings.setCityZone(key, *zone);
    takeCustomCity(m_knownSlots[slot], m_settings.readings().city(key));
    return emptyOf(offset, name);
}

void CityChoices::unlockClockZone()
{
    // Locked, the boxes show the stored zone; another copy or a hand edit may have stored
    // another one since "設定", and that is the one to edit. Once editable they hold what
    // the user types.
    if (m_clockZoneLocked) {
        m_settings.takeInChanges();
        const Readings &stored = m_settings.readings();
        m_boxes[form2::kClockZoneOffsetBox] = stored.clockZoneText;
        m_boxes[form2::kClockZoneNameBox] = stored.clockZoneName;
    }
    m_clockZoneReadOnly = false;
    m_clockZoneLocked = false;
    emit changed();
}

EmptyBoxes CityChoices::confirmClockZone()
{
    const QString offset = m_boxes[form2::kClockZoneOffsetBox];
    const QString name = m_boxes[form2::kClockZoneNameBox];
    m_settings.setClockZone(offset, name);
    return emptyOf(offset, name);
}

void CityChoices::chooseMap(int map)
{
    m_map = map;
    const auto batch = m_settings.batch();
    m_settings.setMapFlag(map, true);
    for (int m = 1; m <= kMapCount; ++m) {
        if (m != map)
            m_settings.setMapFlag(m, false);
    }
    m_surface.showMapPicture(map);
    // The new map may place the popups in other boxes; their lines follow at the next tick.
    std::array<int, kPopupCount> rows{};
    std::copy(m_popupRows.begin() + 1, m_popupRows.end(), rows.begin());
    for (const PopupBoxShown &shown : popupBoxesOnMap(map, rows))
        m_surface.setPopupBoxVisible(shown.box, shown.visible);
    emit changed();
}

void CityChoices::choosePopupRow(int popup, int row)
{
    const auto batch = m_settings.batch();
    const PopupRowEffect effect = popupRowEffect(m_map, popup, row);
    if (effect.runs) {
        const CityKey key = CityKey::popup(popup);
        m_surface.setPopupBoxVisible(effect.box, effect.visible);
        m_settings.setChoice(key, row);
        StoredCity &known = m_knownPopups.at(popup);
        if (effect.storesEmptyCity) {
            m_settings.setCustomCity(key, QString(), QString());
            dropStoredPopupZone(popup);
            known = m_settings.readings().city(key);
        } else {
            known.choice = m_settings.readings().city(key).choice;
        }
        if (effect.name) {
            m_surface.setPopupName(effect.box, *effect.name == PopupName::Preset
                                                   ? popupPresetName(popup)
                                                   : popupCustomName(popup));
        }
    }
    selectPopupRow(popup, row);
}

void CityChoices::selectPopupRow(int popup, int row)
{
    m_popupRows.at(popup) = row;
    if (row != kPopupPreset || m_map != 0)
        m_popupEntryShown[popup] = row == kPopupCustom;
    emit changed();
}

void CityChoices::dropStoredPopupZone(int popup)
{
    // The stored name is empty now, and a zone goes only with the name it was chosen for.
    const CityKey key = CityKey::popup(popup);
    if (!m_settings.readings().city(key).zone.isEmpty())
        m_settings.setCityZone(key, QString());
}

EmptyBoxes CityChoices::enterPopupCity(int popup)
{
    const QString offset = m_boxes[form2::popupOffsetBox(popup)];
    const QString name = m_boxes[form2::popupNameBox(popup)];
    m_surface.setPopupName(popupBox(m_map, popup), name);
    const CityKey key = CityKey::popup(popup);
    const auto batch = m_settings.batch();
    m_settings.setCustomCity(key, offset, name);
    if (const auto zone =
            zoneToWrite(form2::popupNameBox(popup), m_settings.readings().city(key).zone))
        m_settings.setCityZone(key, *zone);
    takeCustomCity(m_knownPopups[popup], m_settings.readings().city(key));
    return emptyOf(offset, name);
}

QString CityChoices::popupPresetName(int popup) const
{
    return captionOfLabel(form2::popupLabel(popup, kPopupPreset));
}

QString CityChoices::popupCustomName(int popup) const
{
    return m_boxes.at(form2::popupNameBox(popup));
}

} // namespace orvanta
