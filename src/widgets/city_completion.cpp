// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_completion.h"

#include "clock.h"
#include "japanese_fonts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

CityMatchFinder worldCityFinder(const Clock &clock, int limit)
{
    return [&clock, limit](const QString &typed) {
        const QList<WorldCity> cities = WorldCities::shared().find(typed, limit);
        if (cities.isEmpty())
            return QList<CityMatch>();
        const QDateTime now = clock.utcNow();
        QList<CityMatch> matches;
        matches.reserve(cities.size());
        for (const WorldCity &city : cities)
            matches.append({worldCityEntry(city, now), city});
        return matches;
    };
}

CityCompletion::CityCompletion(QLineEdit *box, CityMatchFinder finder)
    : QObject(box), m_box(box), m_finder(std::move(finder))
{
    // Only what the user typed and committed: a text set from code, a choice from the list
    // and an input method's pre-edit all leave the list alone.
    connect(box, &QLineEdit::textEdited, this, &CityCompletion::onTextEdited);
    box->installEventFilter(this);
}

QAbstractItemView *CityCompletion::list() const
{
    return m_completer ? m_completer->popup() : nullptr;
}

bool CityCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::InputMethod) {
        // Seen before the box takes the event in, so that a commit that opens a new pre-edit
        // at once ("で" committed, "ん" composing) shows nothing yet.
        m_preeditOpen = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        // While composing, Down, Enter and Esc choose among the input method's candidates.
        if (m_preeditOpen)
            hideList();
    }
    return QObject::eventFilter(watched, event);
}

void CityCompletion::onTextEdited(const QString &text)
{
    if (m_preeditOpen)
        return;
    const QList<CityMatch> matches = m_finder(text);
    if (matches.isEmpty()) {
        hideList();
        return;
    }
    if (!m_completer) {
        m_model = new QStandardItemModel(this);
        m_completer = new QCompleter(m_model, this);
        // The finder has done the matching; the completer only shows and navigates.
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setWidget(m_box);
        auto *view = new QListView;
        view->setObjectName(u"cityCompletionList"_s);
        view->setAccessibleName(u"都市の候補"_s);
        const qreal points = m_box->font().pointSizeF();
        view->setFont(points > 0 ? designFont(points, false) : m_box->font());
        m_completer->setPopup(view); // the completer owns it from here
        connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
                [this](const QModelIndex &index) { choose(index.data(kRowRole).toInt()); });
    }
    m_shown.clear();
    m_model->clear();
    for (const CityMatch &match : matches) {
        auto *item = new QStandardItem(match.text);
        item->setData(int(m_shown.size()), kRowRole);
        item->setEditable(false);
        m_model->appendRow(item);
        m_shown.append(match.city);
    }
    m_completer->complete();
    m_completer->popup()->setCurrentIndex(QModelIndex());
}

void CityCompletion::choose(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const WorldCity city = m_shown.at(row);
    m_box->setText(city.name);
    emit chosen(city);
}

void CityCompletion::hideList()
{
    if (m_completer && m_completer->popup()->isVisible())
        m_completer->popup()->hide();
}

} // namespace orvanta
