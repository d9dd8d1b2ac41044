// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_completion.h"

#include "clock.h"
#include "japanese_fonts.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

constexpr int kVisibleRows = 7;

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
    return m_list;
}

bool CityCompletion::listShown() const
{
    return m_list && m_list->isVisible();
}

bool CityCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::InputMethod:
            // Seen before the box takes the event in, so that a commit that opens a new
            // pre-edit at once ("で" committed, "ん" composing) shows nothing yet.
            m_preeditOpen = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
            // While composing, Down, Enter and Esc choose among the input method's candidates.
            if (m_preeditOpen)
                hideList();
            break;
        case QEvent::ShortcutOverride: {
            // Esc and Enter close or choose in an open list before any shortcut of the window
            // sees them.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (listShown() && !m_preeditOpen &&
                (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
                 key == Qt::Key_Up || key == Qt::Key_Down)) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            if (handleKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            hideList();
            break;
        default:
            break;
        }
    } else if (watched == m_window) {
        // The list stands on the screen, not in the window: it would stay behind.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Hide)
            hideList();
    }
    return QObject::eventFilter(watched, event);
}

// The keys stay with the box; those the list does not use go on to the box and its window.
bool CityCompletion::handleKey(QKeyEvent *event)
{
    if (m_preeditOpen)
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!listShown() && !showMatches(m_box->text()))
            return false;
        move(event->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (listShown() && m_list->currentIndex().isValid()) {
            choose(m_list->currentIndex().row());
            return true;
        }
        hideList();
        return false;
    case Qt::Key_Escape:
        if (listShown()) {
            hideList();
            return true;
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        hideList();
        return false;
    default:
        return false;
    }
}

void CityCompletion::onTextEdited(const QString &text)
{
    if (m_preeditOpen)
        return;
    if (!showMatches(text))
        hideList();
}

bool CityCompletion::showMatches(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QList<CityMatch> matches = m_finder(text);
    if (matches.isEmpty())
        return false;
    if (!m_list) {
        // A window of its own, owned by the box, that takes neither the focus nor the mouse
        // from the rest of the screen.
        m_list = new QListView(m_box);
        m_list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint |
                               Qt::WindowDoesNotAcceptFocus);
        m_list->setAttribute(Qt::WA_ShowWithoutActivating);
        m_list->setObjectName(u"cityCompletionList"_s);
        m_list->setAccessibleName(u"都市の候補"_s);
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->viewport()->setFocusPolicy(Qt::NoFocus);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setUniformItemSizes(true);
        const qreal points = m_box->font().pointSizeF();
        m_list->setFont(points > 0 ? designFont(points, false) : m_box->font());
        m_model = new QStringListModel(m_list);
        m_list->setModel(m_model);
        connect(m_list, &QAbstractItemView::clicked, this,
                [this](const QModelIndex &index) { choose(index.row()); });
    }
    if (m_window != m_box->window()) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = m_box->window();
        m_window->installEventFilter(this);
    }
    QStringList lines;
    lines.reserve(matches.size());
    m_shown.clear();
    for (const CityMatch &match : matches) {
        lines.append(match.text);
        m_shown.append(match.city);
    }
    m_model->setStringList(lines);
    // Nothing is chosen until the user moves into the list.
    m_list->setCurrentIndex(QModelIndex());
    placeList();
    m_list->show();
    m_list->raise();
    return true;
}

void CityCompletion::placeList()
{
    // The list's window is never the active one; its current row shows as in the box's.
    QPalette palette = m_box->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    m_list->setPalette(palette);

    const int rows = int(std::min<qsizetype>(m_model->rowCount(), kVisibleRows));
    const int frame = 2 * m_list->frameWidth();
    m_list->ensurePolished();
    const int height = rows * m_list->sizeHintForRow(0) + frame;
    int width = m_list->sizeHintForColumn(0) + frame;
    if (m_model->rowCount() > rows)
        width += m_list->verticalScrollBar()->sizeHint().width();
    width = std::max(width, m_box->width());

    // Under the box, on its screen; above it where the screen ends below.
    QScreen *screen = m_box->screen();
    const QRect area = screen->availableGeometry();
    QPoint at = m_box->mapToGlobal(QPoint(0, m_box->height()));
    if (at.y() + height > area.bottom() + 1)
        at.setY(m_box->mapToGlobal(QPoint(0, 0)).y() - height);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
    at.setY(std::max(at.y(), area.top()));
    m_list->setScreen(screen);
    m_list->setGeometry(QRect(at, QSize(width, height)));
}

// Down and Up run through the rows and, between the last and the first, the typed text alone.
void CityCompletion::move(int step)
{
    const int count = m_model->rowCount();
    const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    const int next = (current + 1 + step + count + 1) % (count + 1) - 1;
    if (next < 0) {
        m_list->clearSelection();
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(next, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void CityCompletion::choose(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const WorldCity city = m_shown.at(row);
    hideList();
    m_box->setText(city.name);
    emit chosen(city);
}

void CityCompletion::hideList()
{
    if (listShown())
        m_list->hide();
}

} // namespace orvanta
