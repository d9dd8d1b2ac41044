// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The comparing mode's strip over the foot of the map: the reference city, the chosen moment
// on its clock (its date and time can be typed), how far that is from now, the step buttons,
// "コピー" and "今に戻る". It shows what it is given and says what the user asked for; the
// main window keeps the moment.

#include "compare_strip_layout.h"
#include "moment.h"

#include <QDateTime>
#include <QFrame>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvanta {

class CompareStrip final : public QFrame
{
    Q_OBJECT

public:
    // On the map picture, whose child it is, at the place of map 1 until placed.
    explicit CompareStrip(QWidget *picture);

    // At its place on map 1..4.
    void placeOnMap(int map);

    // The moment on the reference city's clock, and how far it is from now. The boxes keep
    // what is being typed into them until it is taken or the moment moves.
    void showMoment(const QString &city, const QDateTime &wall, const QString &distance);
    // Said once per step, to a screen reader as well: the city and its time at the moment.
    void announce(const QString &sentence);
    // Why a typed text was not taken; the moment stays as it was.
    void showNotTaken(const QString &typed);

    QLabel *cityLabel() const { return m_city; }
    QLineEdit *dateBox() const { return m_date; }
    QLineEdit *timeBox() const { return m_time; }
    QLabel *distanceLabel() const { return m_distance; }
    QPushButton *button(QStringView name) const;

signals:
    void stepAsked(MomentStep step, int notches);
    // Enter in the date or the time box: the two boxes' texts together, and the one Enter
    // was pressed in, to be tried alone when the two do not read together.
    void typed(const QString &both, const QString &pressed);
    void copyAsked();
    void nowAsked();

private:
    QLabel *m_city = nullptr;
    QLineEdit *m_date = nullptr;
    QLabel *m_weekday = nullptr;
    QLineEdit *m_time = nullptr;
    QLabel *m_distance = nullptr;
    QDateTime m_shownWall;
    bool m_notTaken = false; // the distance label says why a typed text was not taken
    std::array<QPushButton *, strip::kControls.size()> m_buttons{};
};

// What the strip's date box and time box show of a wall time.
QString stripDateText(const QDateTime &wall);
QString stripTimeText(const QDateTime &wall);

} // namespace orvanta
