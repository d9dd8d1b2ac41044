// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "comparing_mode.h"

#include "clock.h"
#include "compare_strip.h"
#include "zone_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace orvanta {

using namespace Qt::StringLiterals;

// The picture is also the QObject parent, so the mode goes when the picture does. The host, clock
// and rules are held by reference and must outlive it. No strip exists yet: m_strip stays null
// until start() first builds it.
ComparingMode::ComparingMode(ComparingHost &host, const Clock &clock, ZoneRules &rules,
                             QWidget *picture)
    : QObject(picture), m_host(host), m_clock(clock), m_rules(rules), m_picture(picture)
{
}

ComparingMode::~ComparingMode() = default;

std::optional<QDateTime> ComparingMode::instant() const
{
    return m_on ? std::optional(m_instant) : std::nullopt;
}

void ComparingMode::buildStrip()
{
    m_strip = new CompareStrip(m_picture);
    connect(m_strip, &CompareStrip::stepAsked, this, &ComparingMode::step);
    connect(m_strip, &CompareStrip::typed, this, &ComparingMode::takeTyped);
    connect(m_strip, &CompareStrip::copyAsked, this, &ComparingMode::copy);
    connect(m_strip, &CompareStrip::nowAsked, this, &ComparingMode::leave);
}

void ComparingMode::enter()
{
    if (m_on)
        return;
    // start() turns the mode on and sets the moment before the host is asked to show it, since
    // instant() gives none while m_on is false.
    start();
    m_host.showMoment();
    showStrip(true);
}

void ComparingMode::start()
{
    // step() calls this every time, so a mode already on must keep its moment and reference.
    if (m_on)
        return;
    if (!m_strip)
        buildStrip();
    m_on = true;
    m_instant = wholeMinute(m_clock.utcNow());
    m_reference = clockZoneCity(m_host.comparedReadings());
    m_strip->placeOnMap(m_host.shownMap());
    m_strip->show();
    m_strip->raise();
    emit turned(true);
}

void ComparingMode::leave()
{
    if (!m_on)
        return;
    // Cleared before showMoment() below, so that instant() is already empty when the host shows
    // every time anew at now.
    m_on = false;
    // The focus must not stay on a hidden box, where the window's keys would not reach.
    const bool hadFocus = m_strip->isAncestorOf(QApplication::focusWidget());
    m_strip->hide();
    if (hadFocus)
        m_picture->window()->setFocus();
    m_host.showMoment();
    emit turned(false);
}

void ComparingMode::step(MomentStep step, int notches)
{
    // The first step starts from now's minute: a notch from 10:07 lands on 10:15. It is
    // announced as the step it is, not as an entry as well.
    start();
    m_instant = steppedMoment(m_instant, step, notches, referenceAt());
    m_host.showMoment();
    showStrip(true);
}

bool ComparingMode::takeReference(const ComparedCity &city)
{
    const CityAt at = comparedCityAt(city, m_host.comparedReadings(), m_rules);
    // Tried on the candidate before m_reference changes, so a refused city leaves the old
    // reference standing.
    if (!at(m_instant).time)
        return false;
    m_reference = city;
    showStrip(true);
    return true;
}

bool ComparingMode::takeTyped(const QString &both, const QString &pressed)
{
    const CityAt at = referenceAt();
    const CityTime shown = at(m_instant);
    std::optional<QDateTime> wall;
    if (shown.time) {
        wall = typedWall(both, *shown.time);
        if (!wall)
            wall = typedWall(pressed, *shown.time);
    }
    // Two failures end alike here: a text that does not read, and a wall time for which no instant
    // is found. Both leave m_instant untouched.
    const std::optional<QDateTime> found =
        wall ? instantAtWall(at, *wall, m_instant) : std::nullopt;
    if (!found) {
        m_strip->showNotTaken(pressed);
        return false;
    }
    m_instant = wholeMinute(*found);
    m_host.showMoment();
    showStrip(true);
    return true;
}

QList<ComparedCity> ComparingMode::shownCities() const
{
    // The qualifier is needed: inside the class the plain name would find this member and not the
    // free function.
    QList<ComparedCity> cities = orvanta::shownCities(m_host.comparedReadings());
    for (ComparedCity &city : cities)
        city.name = m_host.shownName(city);
    return cities;
}

QString ComparingMode::copiedText() const
{
    const CityTime shown = referenceAt()(m_instant);
    // The year on the reference city's clock can differ from UTC's: 08:00 on 1 January at UTC+9 is
    // still 23:00 on 31 December in UTC. UTC's year serves only when the reference shows no time.
    const int year = shown.time ? shown.time->date().year() : m_instant.date().year();
    return momentLines(shownCities(), m_host.comparedReadings(), m_instant, year, m_rules)
               .join(u'\n') +
           u'\n';
}

void ComparingMode::copy() const
{
    // m_instant keeps its last value after leave(), so without this check an old moment could be
    // copied.
    if (m_on)
        QApplication::clipboard()->setText(copiedText());
}

void ComparingMode::followTick()
{
    if (!m_on)
        return;
    m_strip->placeOnMap(m_host.shownMap());
    // Another hand may have hidden the popup that is the reference.
    if (!referenceAt()(m_instant).time)
        m_reference = clockZoneCity(m_host.comparedReadings());
    // The moment stands still but now moves on, so the distance has to be worked out again.
    showStrip(false);
}

CityAt ComparingMode::referenceAt() const
{
    return comparedCityAt(m_reference, m_host.comparedReadings(), m_rules);
}

QString ComparingMode::referenceName() const
{
    // Any other kind is read as the clock zone's city, named from the settings, or as the PC's
    // clock when that name is empty.
    if (m_reference.kind == ComparedCity::Slot || m_reference.kind == ComparedCity::Popup)
        return m_host.shownName(m_reference);
    const QString name = m_host.comparedReadings().clockZoneName;
    return name.isEmpty() ? u"PCの時計"_s : name;
}

void ComparingMode::showStrip(bool announce)
{
    // With no time to show, the strip keeps what it last showed and nothing is announced.
    const CityTime shown = referenceAt()(m_instant);
    if (!shown.time)
        return;
    const QString name = referenceName();
    const QString distance = distanceFromNowText(m_instant, m_clock.utcNow());
    m_strip->showMoment(name, *shown.time, distance);
    if (announce)
        m_strip->announce(momentLine(name, *shown.time, shown.time->date().year()) + u"、"_s +
                          distance);
}

} // namespace orvanta
