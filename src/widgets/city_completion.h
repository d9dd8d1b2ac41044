// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// A list of matching cities under a name box, as the user types: Down and Up move in it,
// Enter or a click chooses, Esc closes it and leaves the typed text. The box keeps the
// keyboard focus and the input method its keys; the list opens on committed text only, never
// while a pre-edit is open.
//
// The list is a window that grabs neither the mouse nor the keyboard: a click beside it lands
// where it is aimed at once, and the list closes as the box loses the focus.
//
//     auto *completion = new CityCompletion(nameBox, worldCityFinder(clock));
//     connect(completion, &CityCompletion::chosen, this, [](const WorldCity &city) { ... });

#include "world_cities.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QListView;
class QStringListModel;
class QWidget;

namespace orvanta {

class Clock;

// One line of the list: what it shows and the city it stands for.
struct CityMatch
{
    QString text; // "デンバー（アメリカ）  UTC−7"
    WorldCity city;
};

// The matches for the box's text, best first.
using CityMatchFinder = std::function<QList<CityMatch>(const QString &typed)>;

// The world's cities (WorldCities::shared(), built at the first call), at most `limit` of
// them, each with its offset at the clock's instant.
CityMatchFinder worldCityFinder(const Clock &clock, int limit = 12);

class CityCompletion final : public QObject
{
    Q_OBJECT

public:
    // Attaches to `box` and lives as long as it. The finder is first asked, and the list
    // built, at the first keystroke into the box.
    CityCompletion(QLineEdit *box, CityMatchFinder finder);

    // The list under the box; none before the first keystroke.
    QAbstractItemView *list() const;

signals:
    // A city was chosen from the list; the box now holds its name.
    void chosen(const orvanta::WorldCity &city);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextEdited(const QString &text);
    bool showMatches(const QString &text);
    void placeList();
    bool listShown() const;
    bool handleKey(QKeyEvent *event);
    void move(int step);
    void choose(int row);
    void hideList();

    QLineEdit *m_box;
    CityMatchFinder m_finder;
    QListView *m_list = nullptr;
    QStringListModel *m_model = nullptr;
    // The window the box stands in, watched for moving and hiding.
    QPointer<QWidget> m_window;
    QList<WorldCity> m_shown;
    bool m_preeditOpen = false;
};

} // namespace orvanta
