// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The choices that the city selection dialog holds, whether its window is built or not: each
// group's selected row, what each custom box holds (typed and not yet stored included), which
// custom boxes show, and the clock zone's lock. Read from the store by the dialog's load step
// and changed only through the operations of the dialog's controls, which store each choice
// the moment it is made. The main window draws what they change through MainWindowSurface;
// the dialog's window is a view of this state.

#include "design.h"
#include "settings.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace orvanta {

class SettingsStore;

// What the choices may change on the main window, and nothing more. Popup boxes are numbered
// by place: 1 left, 2 centre, 3 right (design.h); which popup a box shows is popup_rule.h's.
class MainWindowSurface
{
public:
    virtual void setSlotName(int slot, const QString &name) = 0;
    // Map m's picture into Picture1. A file that cannot be read leaves the old picture.
    virtual void showMapPicture(int map) = 0;
    virtual void setPopupBoxVisible(int box, bool visible) = 0;
    // The box's top line, the city's name.
    virtual void setPopupName(int box, const QString &name) = 0;

protected:
    ~MainWindowSurface() = default;
};

// What "入力" and "OK" found empty after storing: whoever pressed them tells the user.
struct EmptyBoxes
{
    bool offset = false;
    bool name = false;
};

class CityChoices final : public QObject
{
    Q_OBJECT

public:
    CityChoices(SettingsStore &store, MainWindowSurface &surface);

    // The state exists from its load step until "終了" forgets it, as the dialog does; the
    // first access after either loads it again.
    bool isLoaded() const { return m_loaded; }
    // The state, loaded first if need be. False when this call loaded it and the load step
    // failed part-way: the caller skips its step; the state exists for the next call.
    bool ensureLoaded();
    // One guarded step: runs `step` unless ensureLoaded() answers false.
    template <typename Step> void ifLoaded(Step &&step)
    {
        if (ensureLoaded())
            step();
    }
    // "終了": typed text not stored is lost.
    void forget();

    // The main window's restore after its placement: the stored map shown, then the popups'
    // custom boxes filled and every stored popup and slot row selected.
    void restore();
    // "設定", up to the showing: the clock zone locked with its stored values, the stored map
    // and every slot's stored row selected again, and the custom boxes of custom rows refilled.
    void open();
    // What another copy or a hand edit stored since these choices last took in or wrote each
    // slot's and popup's keys, taken in as the restore would show it: the row, the custom
    // boxes of the key that changed and the main window's slot name. A box whose key did not
    // change keeps what the user is typing. Writes nothing; costs a compare when the store
    // holds nothing new.
    void followStore();

    // The controls' operations, each as the user's click or press runs it, also on a row
    // that is already selected.
    void chooseSlotRow(int slot, int row);
    EmptyBoxes enterSlotCity(int slot);
    void chooseMap(int map);
    void choosePopupRow(int popup, int row);
    EmptyBoxes enterPopupCity(int popup);
    // "変更" and "OK" of the clock zone.
    void unlockClockZone();
    EmptyBoxes confirmClockZone();
    // A custom box's text, as typed or set from the store: box n is the dialog's Text n. A
    // name typed or changed by hand drops the zone of a city chosen from the list.
    void setBoxText(int box, const QString &text);
    // A city chosen from the list of the world's cities for the custom name box n: its name,
    // its standard offset into the offset box beside it, and its zone, which "入力" stores
    // beside the designed keys while the name box still holds that name.
    void chooseCity(int nameBox, const QString &name, const QString &offset, const QString &zone);
    // The zone that goes with custom name box n: chosen from the list or loaded with its
    // stored city; empty for a name typed by hand.
    QString zone(int nameBox) const { return m_zones.at(nameBox); }
    // Clears the selected row of frame n (Frame n of the dialog); no operation runs.
    void clearRow(int frame);

    // The state. 0 for a group with no row selected.
    int slotRow(int slot) const { return m_slotRows.at(slot); }
    int map() const { return m_map; }
    int popupRow(int popup) const { return m_popupRows.at(popup); }
    // Whether the custom boxes and "入力" of a slot or popup show.
    bool slotEntryShown(int slot) const { return m_slotEntryShown.at(slot); }
    bool popupEntryShown(int popup) const { return m_popupEntryShown.at(popup); }
    const QString &boxText(int box) const { return m_boxes.at(box); }
    // The clock zone's boxes take no typing; locked, they are also out of the tab order and
    // "OK" is hidden. The load step sets only the first.
    bool clockZoneReadOnly() const { return m_clockZoneReadOnly; }
    bool clockZoneLocked() const { return m_clockZoneLocked; }

    // What a popup box's top line shows: the preset row's caption, or what the custom name
    // box holds now, typed and not yet stored included.
    QString popupPresetName(int popup) const;
    QString popupCustomName(int popup) const;

    const Settings &settings() const { return m_settings; }

signals:
    // Any part of the state changed: a view draws it anew.
    void changed();

private:
    // The load step, on a state as a new dialog has it. Unguarded: a stored value that fails
    // its test ends it there.
    bool load();
    void reset();
    // A stored choice applied as the program applies it: a choice that is no number selects
    // the first row, any other number nothing.
    void applySlotChoice(int slot, const StoredCity &stored);
    // A slot's row as the state and the main window's name box show it, stored by the
    // caller or not at all.
    void showSlotRow(int slot, int row);
    // A popup's row in the state alone: its box on the main window is drawn by the caller.
    void selectPopupRow(int popup, int row);
    void followSlot(int slot, const StoredCity &now);
    void followPopup(int popup, const StoredCity &now);
    // A stored city's name into its box, with the zone stored beside it.
    void showStoredCity(int nameBox, const QString &name, const QString &zone);
    // What "入力" writes under section orvanta beside the stored zone: the zone while the name
    // is the chosen one's, otherwise empty; none when there is nothing to write or drop.
    std::optional<QString> zoneToWrite(int nameBox, const QString &stored) const;
    void dropStoredPopupZone(int popup);
    void applyPopupChoice(int popup, const ChoiceReading &choice);
    void applyMapFlags(const MapFlags &flags);
    void lockClockZone();
    static EmptyBoxes emptyOf(const QString &offset, const QString &name);

    const SettingsStore &m_store;
    Settings m_settings;
    MainWindowSurface &m_surface;
    // What the state and the main window's slot names account for, key by key: what this
    // copy last applied from the store or wrote to it. A stored text that differs came from
    // another hand. The slots' survive "終了" with the names they stand for. Index 0 unused.
    std::array<StoredCity, kSlotCount + 1> m_knownSlots;
    std::array<StoredCity, kPopupCount + 1> m_knownPopups;
    std::optional<quint64> m_followedRevision;
    bool m_loaded = false;
    std::array<int, kSlotCount + 1> m_slotRows{};
    std::array<bool, kSlotCount + 1> m_slotEntryShown{};
    std::array<int, kPopupCount + 1> m_popupRows{};
    std::array<bool, kPopupCount + 1> m_popupEntryShown{};
    int m_map = 0;
    std::array<QString, 27> m_boxes; // Text1..26; index 0 unused
    // By name box: the chosen or stored city's zone, and the name it goes with.
    std::array<QString, 27> m_zones, m_zoneNames;
    bool m_clockZoneReadOnly = false;
    bool m_clockZoneLocked = false;
};

} // namespace orvanta
