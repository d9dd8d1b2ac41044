// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The main window's comparing mode: one chosen moment shown in every city instead of now,
// read on a reference city's clock, moved by steps or typing, copied as text. It keeps the
// moment and the strip; the window shows every time at the moment it gives. Built at the
// first entry, never at start; nothing of it is stored.

#include "compared_cities.h"
#include "moment.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class QWidget;

namespace orvanta {

class Clock;
class CompareStrip;
class ZoneRules;

// What the mode asks of the window it compares in.
class ComparingHost
{
public:
    virtual ~ComparingHost() = default;
    // The settings as stored now.
    virtual const Readings &comparedReadings() const = 0;
    // The name under which the window shows the city: its name box, its popup's top line.
    virtual QString shownName(const ComparedCity &city) const = 0;
    // Every time shown anew at once: at the mode's moment while it is on, at now when not.
    virtual void showMoment() = 0;
    // The map shown, 1..4; 0 for none.
    virtual int shownMap() const = 0;
};

class ComparingMode final : public QObject
{
    Q_OBJECT

public:
    ComparingMode(ComparingHost &host, const Clock &clock, ZoneRules &rules, QWidget *picture);
    ~ComparingMode() override;

    bool isOn() const { return m_on; }
    // The chosen moment while on; none while the live clock shows.
    std::optional<QDateTime> instant() const;

    // Entering starts at this minute, in the clock zone's city.
    void enter();
    // The live clock at once; the strip hides.
    void leave();
    void toggle() { m_on ? leave() : enter(); }
    // Enters first when off.
    void step(MomentStep step, int notches);
    // The city whose clock the moment is read on; one that shows no time is not taken.
    bool takeReference(const ComparedCity &city);
    const ComparedCity &reference() const { return m_reference; }
    // A typed date or time on the reference city's clock (typedWall()): both boxes' texts
    // together first, else the one Enter was pressed in; a text that reads as neither is said
    // in the strip and changes nothing.
    bool takeTyped(const QString &both, const QString &pressed);

    // The slots, then the shown popups, under the names the window shows.
    QList<ComparedCity> shownCities() const;
    // One line per city that shows a time: "東京 1月5日(火) 10:00".
    QString copiedText() const;
    // The same onto the clipboard, as plain text.
    void copy() const;

    // After each tick of the window: how far the moment is from now, and the strip's place
    // on the map; never announced.
    void followTick();

    CompareStrip *strip() const { return m_strip; }

signals:
    void turned(bool on);

private:
    // On at this minute in the clock zone's city, with nothing shown yet.
    void start();
    CityAt referenceAt() const;
    QString referenceName() const;
    // The strip at the moment; `announce`: a step, said to a screen reader once.
    void showStrip(bool announce);
    void buildStrip();

    ComparingHost &m_host;
    const Clock &m_clock;
    ZoneRules &m_rules;
    QWidget *m_picture;
    CompareStrip *m_strip = nullptr;
    bool m_on = false;
    QDateTime m_instant; // UTC, a whole minute
    ComparedCity m_reference;
};

} // namespace orvanta
