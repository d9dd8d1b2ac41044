// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "main_window.h"

#include "project_facts.h"

#include "accessible_role.h"
#include "artwork.h"
#include "clock.h"
#include "compare_strip.h"
#include "daylight_shade.h"
#include "enter_key.h"
#include "focus_frame.h"
#include "hour_marks.h"
#include "japanese_fonts.h"
#include "main_window_layout.h"
#include "map_picture.h"
#include "placement.h"
#include "popup_rule.h"
#include "text_boxes.h"
#include "twips.h"
#include "window_buttons.h"
#include "zone_clock.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

// Lets most ticks, which change only a few seconds digits, repaint nothing.
void setTextIfChanged(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

// The same for a line whose text may be wider than the box: it shows its beginning.
void showTextIfChanged(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        showText(box, text);
}

// A box's tooltip, which a screen reader says as its description.
void setHintIfChanged(QWidget *box, const QString &hint)
{
    if (box->toolTip() == hint)
        return;
    box->setToolTip(hint);
    box->setAccessibleDescription(hint);
}

// What a time's tooltip adds while the computer's clock keeps another offset than the clock
// zone: why every time is off. Empty while they agree.
QString computerClockNote(const QDateTime &now, const Readings &stored)
{
    const std::optional<double> zone = stored.clockZone;
    const std::optional<int> computer = computerClockOffsetIfOther(now, zone);
    if (!computer)
        return {};
    const QString &clockZone = stored.clockZoneText;
    QString setting;
    if (zone && std::fabs(*zone) < 24)
        setting = u"内蔵時計の設定は%1です。"_s.arg(utcOffsetText(std::lround(*zone * 3600)));
    else if (clockZone.isEmpty())
        setting = u"内蔵時計の設定がありません。"_s;
    else
        setting = u"内蔵時計の設定は「%1」です。"_s.arg(clockZone);
    return u"PCの時計は%1ですが、%2"_s.arg(utcOffsetText(*computer), setting);
}

// A time's tooltip with the comparing mode's note first.
QString withNote(const QString &hint, const QString &note)
{
    return note.isEmpty() ? hint : hint.isEmpty() ? note : note + u'\n' + hint;
}

QLineEdit *makeBox(QWidget *parent, int number, QRect geometry, const form1::FontSpec &font)
{
    // Read-only below, and so closed to the input method, which would otherwise compose the
    // user's keys over the box's text.
    auto *box = new TextBox(parent);
    box->setObjectName(QStringLiteral("Text%1").arg(number));
    box->setGeometry(geometry);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(designFont(font.pointSize, font.bold));
    // The program writes these boxes; typing into them would only be overwritten.
    box->setReadOnly(true);
    box->setFrame(false);
    box->setTextMargins(0, 0, 0, 0);
    // A right click anywhere opens the window's menu; the boxes offer nothing of their own.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    // The box fills its whole rectangle with its base colour, so a new text need not repaint
    // the popup box or the window beneath it first.
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    return box;
}

// A background always with the text colour meant for it, so that a theme's text colour never
// lands on a background it was not chosen for.
void colourBox(QLineEdit *box, const QColor &background, const QColor &text)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    box->setPalette(palette);
}

// The stand-in face sets digits wider than the design's face; condense it just enough that
// the widest text of the box's form shows whole instead of scrolling off the left edge.
void condenseToFit(QLineEdit *box, const QString &pattern)
{
    QFont font = box->font();
    const QFontMetrics metrics(font);
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        QString sample = pattern;
        sample.replace(u'0', QChar(digit));
        widest = std::max(widest, metrics.horizontalAdvance(sample));
    }
    // QLineEdit keeps a 2-pixel margin at each side of its text.
    const int room = box->width() - 5;
    if (widest <= room)
        return;
    font.setStretch(std::max(75, 100 * room / widest));
    box->setFont(font);
}

} // namespace

int nextTickInterval(int msecIntoSecond)
{
    // Timers fire late, never early: a tick inside this window keeps its phase.
    constexpr int kTolerance = 40;
    if (msecIntoSecond >= kTickPhaseMs && msecIntoSecond <= kTickPhaseMs + kTolerance)
        return 1000;
    // Always into the next second, so no second is shown twice or skipped.
    return 1000 + kTickPhaseMs - msecIntoSecond;
}

MainWindow::MainWindow(SettingsStore &store, const Clock &clock, QWidget *parent)
    : QWidget(parent), m_settings(store), m_clock(clock), m_choices(store, *this),
      m_dialog(m_choices, clock)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orvanta Ver " ORVANTA_VERSION));
    setWindowIcon(artwork::programIcon());
    offerDesignedButtons(*this, MinimiseButton::Offered);
    resize(twipsToPixels(form1::kClientWidth), twipsToPixels(form1::kClientHeight));
    buildControls();
    m_daylight = new DaylightShade(m_clock, m_picture);
    followStoredDaylight();
    buildContextMenu();

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setParent(this); // findable by name; as a member it detaches itself before ~QWidget
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MainWindow::onTimer);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(twipsRect({0, 0, form1::kPictureWidth, form1::kPictureHeight}));
    // Unscaled from the top-left corner: a larger picture is cut off, a smaller one leaves
    // the rest of the area blank.
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setAccessibleName(u"世界地図"_s);
    m_picture = picture;

    int line = form1::kFirstPopupLineNumber;
    for (std::size_t f = 0; f < form1::kPopupFrames.size(); ++f) {
        const form1::Box &design = form1::kPopupFrames[f];
        auto *frame = new QFrame(picture);
        frame->setObjectName(QStringLiteral("Frame%1").arg(design.number));
        frame->setGeometry(twipsRect(design.geometry));
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, form1::kPopupFrameColour);
        frame->setPalette(palette);
        m_popupBoxes[f] = frame;
        // The widest text of each line's form, by line.
        const std::array<QString, form1::kPopupLineCount> patterns = {QString(), u"00月00日(水)"_s,
                                                                      u"AM 00:00:00"_s};
        std::array<QLineEdit *, form1::kPopupLineCount> lines{};
        for (std::size_t l = 0; l < form1::kPopupLineTops.size(); ++l) {
            lines[l] = makeBox(frame, line++,
                               twipsRect(form1::kPopupLineLeft, form1::kPopupLineTops[l],
                                         form1::kPopupLineWidth, form1::kPopupLineHeights[f]),
                               form1::kPopupLineFont);
            colourBox(lines[l], form1::kPopupLineColour, form1::kPopupLineTextColour);
            if (!patterns[l].isEmpty())
                condenseToFit(lines[l], patterns[l]);
        }
        // The top line holds the city; the box and its date and time lines are named after its
        // place and that city, which a slot may show as well.
        const QStringView place = form1::kPopupPlaces[f];
        setAccessibleRole(frame, QAccessible::Grouping);
        lines[0]->setAccessibleName(u"%1のポップアップの都市名"_s.arg(place));
        const auto nameLines = [place, frame, date = lines[1],
                                time = lines[2]](const QString &city) {
            const QString popup = u"%1のポップアップ"_s.arg(place);
            const QString owner = city.isEmpty() ? popup : u"%1: %2"_s.arg(popup, city);
            frame->setAccessibleName(owner);
            date->setAccessibleName(u"%1 日付"_s.arg(owner));
            time->setAccessibleName(u"%1 時刻"_s.arg(owner));
        };
        nameLines(QString());
        connect(lines[0], &QLineEdit::textChanged, lines[1], nameLines);
        m_popupLines[f] = lines;
    }

    // The time boxes keep the theme's own window and text colours.
    for (int k = 1; k <= kSlotCount; ++k) {
        const int left = form1::kSlotLeft + form1::kSlotPitch * (k - 1);
        m_nameBoxes[k - 1] =
            makeBox(this, form1::nameBoxNumber(k),
                    twipsRect(left, form1::kNameTop, form1::kSlotWidth, form1::kNameHeight),
                    form1::kNameFont);
        m_timeBoxes[k - 1] =
            makeBox(this, form1::timeBoxNumber(k),
                    twipsRect(left, form1::kTimeTop, form1::kSlotWidth, form1::kTimeHeight),
                    form1::kTimeFont);
        condenseToFit(m_timeBoxes[k - 1], u"00日 00:00"_s);
        m_nameBoxes[k - 1]->setAccessibleName(u"%1の都市名"_s.arg(k));
        // A screen reader names a time by its slot and city, whichever city the slot shows:
        // two slots may show the same name.
        connect(m_nameBoxes[k - 1], &QLineEdit::textChanged, m_timeBoxes[k - 1],
                [box = m_timeBoxes[k - 1], slot = QString::number(k)](const QString &city) {
                    box->setAccessibleName(city.isEmpty() ? u"%1 時刻"_s.arg(slot)
                                                          : u"%1: %2 時刻"_s.arg(slot, city));
                });
        showText(m_nameBoxes[k - 1], slotPreset(k, 1).name.toString());
    }

    colourNameBoxes();
    // A click or Enter on a slot or popup makes it the comparing mode's reference; the
    // comparing keys reach the window through the read-only boxes as well.
    for (QLineEdit *box : m_timeBoxes)
        box->installEventFilter(this);
    for (QLineEdit *box : m_nameBoxes)
        box->installEventFilter(this);
    for (std::size_t f = 0; f < m_popupBoxes.size(); ++f) {
        m_popupBoxes[f]->installEventFilter(this);
        for (QLineEdit *line : m_popupLines[f])
            line->installEventFilter(this);
    }

    buildButtons();

    QWidget *previous = nullptr;
    for (QStringView name : form1::kTabOrder) {
        auto *widget = findChild<QWidget *>(name.toString());
        Q_ASSERT(widget);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }

    setAccessibleRole(this, QAccessible::Window);
    pressButtonsOnEnter(this);
    drawFocusFrames(this);
    // Where the tab order starts; the window would otherwise begin at the first box it made.
    m_timeBoxes[0]->setFocus();
}

void MainWindow::buildButtons()
{
    struct Row
    {
        const form1::Button &design;
        void (*press)(MainWindow &);
    };
    // The two buttons differ only in their row: its design and what a press does.
    const std::array<Row, 2> rows = {{
        {form1::kSettingsButton, [](MainWindow &window) { window.m_dialog.open(); }},
        {form1::kExitButton, [](MainWindow &window) { window.close(); }},
    }};
    for (const Row &row : rows) {
        auto *button = new QPushButton(row.design.caption.toString(), this);
        button->setObjectName(QStringLiteral("Command%1").arg(row.design.number));
        button->setGeometry(twipsRect(row.design.geometry));
        connect(button, &QPushButton::clicked, this, [this, press = row.press] { press(*this); });
        if (row.design.number == form1::kSettingsButton.number)
            m_settingsButton = button;
    }
}

void MainWindow::buildContextMenu()
{
    // The menu's checkable items, each a choice of section orvanta: its reader, its writer and
    // what brings the window in line with the stored state.
    struct Item
    {
        QStringView caption;
        QStringView name;
        bool Readings::*read;
        void (Settings::*write)(bool);
        void (MainWindow::*apply)();
    };
    static constexpr std::array<Item, 2> kItems = {{
        // A new time shows at once, not at the next tick.
        {u"夏時間を反映する", u"realZonesAction", &Readings::realZones, &Settings::setRealZones,
         &MainWindow::tick},
        {u"昼と夜を表示する", u"daylightAction", &Readings::daylight, &Settings::setDaylight,
         &MainWindow::followStoredDaylight},
    }};

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    std::array<QAction *, kItems.size()> actions{};
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        const Item &item = kItems[i];
        QAction *action = m_contextMenu->addAction(item.caption.toString());
        action->setObjectName(item.name.toString());
        action->setCheckable(true);
        action->setChecked(m_settings.readings().*item.read);
        // On triggered, which a click and trigger() from code both send; toggled would also
        // fire for every setChecked.
        connect(action, &QAction::triggered, this, [this, &item](bool on) {
            (m_settings.*item.write)(on);
            (this->*item.apply)();
        });
        actions[i] = action;
    }
    // The comparing mode: a check mark too, but a state of this window, never stored.
    m_compareAction = m_contextMenu->addAction(u"時刻を比べる"_s);
    m_compareAction->setObjectName(u"compareAction"_s);
    m_compareAction->setCheckable(true);
    connect(m_compareAction, &QAction::triggered, this, [this](bool on) {
        if (on == isComparing())
            return;
        comparing().toggle();
        // Chosen from the menu, the moment is there to be typed.
        if (on)
            comparing().strip()->timeBox()->setFocus(Qt::PopupFocusReason);
    });
    // Another copy of the program or a hand edit may have changed the file meanwhile: every
    // item shows, and the window follows, what is stored now.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this, actions] {
        m_settings.takeInChanges();
        for (std::size_t i = 0; i < kItems.size(); ++i) {
            actions[i]->setChecked(m_settings.readings().*kItems[i].read);
            (this->*kItems[i].apply)();
        }
        m_compareAction->setChecked(isComparing());
    });

    // The keyboard's other way to a context menu, as elsewhere on the desktop.
    auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        const QWidget *at = focusWidget() ? focusWidget() : this;
        m_contextMenu->popup(at->mapToGlobal(at->rect().center()));
    });
}

ComparingMode &MainWindow::comparing()
{
    if (m_comparing)
        return *m_comparing;
    m_comparing = new ComparingMode(*this, m_clock, m_rules, m_picture);
    connect(m_comparing, &ComparingMode::turned, this, [this](bool on) {
        m_compareAction->setChecked(on);
        CompareStrip *strip = m_comparing->strip();
        if (!on || strip->property("wired").toBool())
            return;
        strip->setProperty("wired", true);
        // After the popups' lines, in the strip's own order.
        QWidget *previous = popupLine(kPopupBoxCount, form1::kPopupLineCount);
        for (const strip::Control &row : strip::kControls) {
            auto *widget = strip->findChild<QWidget *>(row.name.toString());
            setTabOrder(previous, widget);
            previous = widget;
        }
        for (QLineEdit *box : {strip->dateBox(), strip->timeBox()})
            box->installEventFilter(this);
    });
    return *m_comparing;
}

bool MainWindow::compareKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->matches(QKeySequence::Copy)) {
        if (!isComparing())
            return false;
        m_comparing->copy();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (ctrl || event->modifiers().testFlag(Qt::AltModifier))
            return false;
        comparing().step(MomentStep::Quarter, event->key() == Qt::Key_Plus ? 1 : -1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        comparing().step(ctrl ? MomentStep::Day : MomentStep::Hour,
                         event->key() == Qt::Key_PageUp ? 1 : -1);
        return true;
    case Qt::Key_Escape:
        if (!isComparing())
            return false;
        m_comparing->leave();
        return true;
    default:
        return false;
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (!compareKey(event))
        QWidget::keyPressEvent(event);
}

void MainWindow::wheelEvent(QWheelEvent *event)
{
    // A notch is 120 eighths of a degree; a touchpad's smaller turns add up to one.
    const QPoint angle = event->angleDelta();
    m_wheelAngle += angle.y() != 0 ? angle.y() : angle.x();
    const int notches = m_wheelAngle / 120;
    m_wheelAngle -= notches * 120;
    event->accept();
    if (notches == 0)
        return;
    const Qt::KeyboardModifiers keys = event->modifiers();
    comparing().step(keys.testFlag(Qt::ControlModifier) ? MomentStep::Day
                     : keys.testFlag(Qt::ShiftModifier) ? MomentStep::Hour
                                                        : MomentStep::Quarter,
                     notches);
}

std::optional<ComparedCity> MainWindow::cityOfBox(const QObject *watched) const
{
    for (int k = 1; k <= kSlotCount; ++k) {
        if (watched == m_timeBoxes[k - 1] || watched == m_nameBoxes[k - 1])
            return ComparedCity{ComparedCity::Slot, k, m_nameBoxes[k - 1]->text(), {}, 0};
    }
    for (int box = 1; box <= kPopupBoxCount; ++box) {
        const auto &lines = m_popupLines[box - 1];
        if (watched == m_popupBoxes[box - 1] ||
            std::find(lines.begin(), lines.end(), watched) != lines.end()) {
            const int p = popupInBox(m_shownMap, box);
            return ComparedCity{ComparedCity::Popup, p, lines[0]->text(), {}, 0};
        }
    }
    return std::nullopt;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *box = qobject_cast<QLineEdit *>(watched);
        // The strip's boxes take every key but Ctrl+C with nothing selected.
        if (box && !box->isReadOnly()) {
            if (isComparing() && key->matches(QKeySequence::Copy) && !box->hasSelectedText()) {
                m_comparing->copy();
                return true;
            }
            return false;
        }
        const int k = key->key();
        if (isComparing() && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space)) {
            if (const std::optional<ComparedCity> city = cityOfBox(watched)) {
                m_comparing->takeReference(*city);
                return true;
            }
        }
        if (box && box->hasSelectedText() && key->matches(QKeySequence::Copy))
            return false;
        return compareKey(key);
    }
    if (event->type() == QEvent::MouseButtonPress && isComparing() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (const std::optional<ComparedCity> city = cityOfBox(watched))
            m_comparing->takeReference(*city);
    }
    return QWidget::eventFilter(watched, event);
}

QString MainWindow::shownName(const ComparedCity &city) const
{
    switch (city.kind) {
    case ComparedCity::Slot:
        return m_nameBoxes[city.n - 1]->text();
    case ComparedCity::Popup:
        return popupLine(popupBox(m_shownMap, city.n), form1::kPopupNameLine)->text();
    case ComparedCity::ClockZone:
        return m_settings.readings().clockZoneName;
    case ComparedCity::World:
        break;
    }
    return city.name;
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // By mouse at the pointer; by the Menu key at the focused box.
    m_contextMenu->popup(event->globalPos());
}

void MainWindow::colourNameBoxes()
{
    // The theme's button face with the theme's text for it, taken again whenever the theme
    // changes.
    for (QLineEdit *box : m_nameBoxes) {
        if (box) // a palette may come while the window is being built
            colourBox(box, palette().color(QPalette::Button),
                      palette().color(QPalette::ButtonText));
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        colourNameBoxes();
        // The marks of a light theme do not suit a dark one: drawn again at the next showing.
        for (QLineEdit *box : m_timeBoxes) {
            if (box)
                box->setProperty("hourMark", QVariant());
        }
    }
    QWidget::changeEvent(event);
}

void MainWindow::prepare()
{
    if (const int map = m_settings.readings().mapFlags.firstNotFalse(); map != 0)
        m_mapPictures.prefetch(map_picture::path(map), devicePixelRatioF());
}

void MainWindow::load()
{
    if (m_loaded) {
        if (!isMinimized()) {
            raise();
            activateWindow();
        }
        return;
    }
    m_loaded = true;
    restore();
    show();
    // Only now is there a window to follow; it may also have opened on another screen
    // than the restore could tell.
    connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::reloadMapForScreen);
    reloadMapForScreen();
    startTicking();
}

void MainWindow::storePlacement()
{
    if (m_loaded)
        placement::store(m_settings, *this);
}

void MainWindow::startTicking()
{
    m_timer.start(nextTickInterval(m_clock.localNow().time().msec()));
}

void MainWindow::restore()
{
    const auto batch = m_settings.batch();
    // Every step is attempted on its own and none reports anything: a step that cannot be
    // done leaves its part of the window as it is.
    const Readings &stored = m_settings.readings();
    const std::optional<double> left = stored.left;
    const std::optional<double> top = stored.top;
    const std::optional<double> state = stored.winState;
    placement::restoreEdges(*this, left, top);
    placement::restoreState(*this, state);
    m_choices.restore();
}

void MainWindow::onTimer()
{
    // One reading of the clock serves the texts and the re-timing: a second reading could
    // fall in the next minute.
    const QDateTime now = showTimes();
    if (isComparing())
        m_comparing->followTick();
    const int next = nextTickInterval(now.time().msec());
    if (m_timer.interval() != next)
        m_timer.start(next);
}

CityTime MainWindow::slotTime(int slot, const CityClock &zones) const
{
    const StoredCity &stored = m_settings.readings().city(CityKey::slot(slot));
    const std::optional<int> row = stored.choice.matched();
    if (!row)
        return {};
    if (*row != kCustomRow)
        return zones.preset(slotPreset(slot, *row));
    return zones.customCity(stored.offset, stored.zone.toLatin1());
}

void MainWindow::tick()
{
    showTimes();
    if (isComparing())
        m_comparing->followTick();
}

QDateTime MainWindow::showTimes()
{
    // One stat a second: a choice another copy or a hand edit stored shows at the next tick.
    m_settings.takeInChanges();
    // The names follow what another hand stored, as the times do, before anything is shown.
    m_choices.followStore();
    followStoredDaylight();
    // The fixed-offset reckoning needs the computer's wall time and the clock zone; the real
    // zone rules need only the UTC clock.
    const Readings &stored = m_settings.readings();
    const bool real = stored.realZones;
    const QDateTime now = real ? m_clock.utcNow() : m_clock.localNow();
    const CityClock live = real ? CityClock(now, m_rules) : CityClock(now, stored.clockZone);
    // While comparing, every time is worked out for the chosen moment, in the same reckoning.
    const std::optional<QDateTime> chosen =
        m_comparing ? m_comparing->instant() : std::optional<QDateTime>();
    const CityClock zones = chosen ? cityClockAt(*chosen, real, stored.clockZone, m_rules) : live;
    // The real zone rules reckon from UTC, and the clock zone plays no part in them.
    const QString clockNote = real ? QString() : computerClockNote(now, stored);
    std::array<CityTime, kSlotCount> cities;
    for (int k = 1; k <= kSlotCount; ++k)
        cities[k - 1] = slotTime(k, zones);
    std::array<PopupTexts, kPopupCount> popups;
    for (int p = 1; p <= kPopupCount; ++p)
        popups[p - 1] = popupTexts(p, stored.city(CityKey::popup(p)), zones);
    showTimeFonts(chosen.has_value());
    for (int k = 1; k <= kSlotCount; ++k) {
        const std::optional<QDateTime> &time = cities[k - 1].time;
        // The weekday as well, the day of a moment being what is asked.
        setTextIfChanged(m_timeBoxes[k - 1], chosen && time ? comparingSlotText(*time)
                                                            : zoneText(time, TextForm::SlotTime));
    }
    // What a time's tooltip adds at the chosen moment: how its local hour is marked, and an
    // offset that differs from today's.
    const auto momentNote = [&](const CityTime &at, const CityTime &today) {
        if (!chosen || !at.time)
            return QString();
        QString note = hourMarkWord(hourMark(*at.time, m_settings.readings().workHours));
        if (at.utcOffsetSeconds && today.utcOffsetSeconds &&
            *at.utcOffsetSeconds != *today.utcOffsetSeconds)
            note += u'\n' + otherOffsetNote(*today.utcOffsetSeconds);
        return note;
    };
    for (int k = 1; k <= kSlotCount; ++k) {
        const QString hint =
            withNote(timeHint(m_nameBoxes[k - 1]->text(), cities[k - 1], clockNote),
                     momentNote(cities[k - 1], chosen ? slotTime(k, live) : CityTime()));
        setHintIfChanged(m_nameBoxes[k - 1], hint);
        setHintIfChanged(m_timeBoxes[k - 1], hint);
    }
    std::array<QString, kPopupCount> notes;
    for (int p = 1; p <= kPopupCount; ++p) {
        const StoredCity &city = stored.city(CityKey::popup(p));
        notes[p - 1] =
            momentNote(popups[p - 1].city, chosen ? popupTexts(p, city, live).city : CityTime());
    }
    showPopups(popups, clockNote, notes);
    std::array<CityTime, kPopupCount> popupCities;
    for (int p = 1; p <= kPopupCount; ++p)
        popupCities[p - 1] = popups[p - 1].city;
    markTimes(cities, popupCities);
    m_daylight->showInstant(chosen);
    setHintIfChanged(m_settingsButton,
                     clockNote.isEmpty()
                         ? QString()
                         : clockNote + u"\n「内蔵時計の設定時刻」の「変更」で合わせられます。"_s);
    // The computer's own clock may have changed its offset (summer time) while the dialog
    // is open; a dialog not shown is brought up to date when it opens.
    if (CityDialog *d = m_dialog.builtView(); d && d->isVisible())
        d->showComputerClock(now);
    return now;
}

void MainWindow::showTimeFonts(bool comparing)
{
    // The live clock never needs the comparing mode's font: nothing of the mode at start.
    if (!comparing && m_liveTimeFont == QFont())
        return;
    QLineEdit *first = m_timeBoxes[0];
    if (m_liveTimeFont == QFont()) {
        m_liveTimeFont = first->font();
        // The comparing mode's wider form, condensed from the design's font just enough that
        // its widest digits show whole, measured at each stretch: a face's widths do not
        // narrow in proportion to its stretch.
        QFont font = designFont(form1::kTimeFont.pointSize, form1::kTimeFont.bold);
        const int room = first->width() - 5; // QLineEdit keeps 2 pixels at each side
        const auto widest = [](const QFont &f) {
            const QFontMetrics metrics(f);
            int most = 0;
            for (char16_t digit = u'0'; digit <= u'9'; ++digit)
                most = std::max(
                    most, metrics.horizontalAdvance(u"00(水)00:00"_s.replace(u'0', QChar(digit))));
            return most;
        };
        for (int stretch = 100; stretch >= 66 && widest(font) > room; --stretch)
            font.setStretch(stretch);
        m_comparingTimeFont = font;
    }
    const QFont &font = comparing ? m_comparingTimeFont : m_liveTimeFont;
    for (QLineEdit *box : m_timeBoxes) {
        if (box->font() != font)
            box->setFont(font);
    }
}

void MainWindow::markTimes(const std::array<CityTime, kSlotCount> &slotTimes,
                           const std::array<CityTime, kPopupCount> &popupTimes)
{
    // A window that never compared has no marks to take away.
    if (!m_comparing)
        return;
    const bool comparing = isComparing();
    const WorkHours &hours = m_settings.readings().workHours;
    // A box's mark as a property of its own, so that a tick that keeps it changes no palette.
    const auto mark = [&](QLineEdit *box, const CityTime &city, bool fixedLight,
                          const auto &unmark) {
        const int now = comparing && city.time ? int(hourMark(*city.time, hours)) : -1;
        const QVariant before = box->property("hourMark");
        if (before.isValid() ? before.toInt() == now : now == -1)
            return;
        box->setProperty("hourMark", now);
        if (now < 0) {
            unmark(box);
            return;
        }
        // The popup lines stand on a fixed light colour whatever the theme: their marks too.
        const MarkColours colours =
            hourMarkColours(HourMark(now), !fixedLight && isDarkPalette(palette()));
        colourBox(box, colours.background, colours.text);
    };
    for (int k = 1; k <= kSlotCount; ++k)
        mark(m_timeBoxes[k - 1], slotTimes[k - 1], false,
             [](QLineEdit *box) { box->setPalette(QPalette()); });
    for (int box = 1; box <= kPopupBoxCount; ++box)
        mark(popupLine(box, form1::kPopupTimeLine), popupTimes[popupInBox(m_shownMap, box) - 1],
             true, [](QLineEdit *line) {
                 colourBox(line, form1::kPopupLineColour, form1::kPopupLineTextColour);
             });
}

void MainWindow::followStoredDaylight()
{
    if (const bool on = m_settings.readings().daylight; m_daylight->isShading() != on)
        m_daylight->setShading(on);
}

void MainWindow::showPopups(const std::array<PopupTexts, kPopupCount> &texts,
                            const QString &clockNote, const std::array<QString, kPopupCount> &notes)
{
    for (const PopupStep &step : popupUpdate(m_settings.readings())) {
        const PopupTexts &lines = texts[step.popup - 1];
        switch (step.kind) {
        case PopupStep::Hide:
            setPopupBoxVisible(step.box, false);
            break;
        case PopupStep::Show:
            setPopupBoxVisible(step.box, true);
            break;
        case PopupStep::Name:
            // The name comes from the dialog's choices, loaded again after "終了"; when their
            // load step fails the line keeps its name. A custom name is what the custom name
            // box holds now, so typing shows before "入力".
            m_choices.ifLoaded([&] {
                setPopupName(step.box, step.name == PopupName::Preset
                                           ? m_choices.popupPresetName(step.popup)
                                           : m_choices.popupCustomName(step.popup));
            });
            break;
        case PopupStep::Lines:
            showTextIfChanged(popupLine(step.box, form1::kPopupDateLine), lines.date);
            showTextIfChanged(popupLine(step.box, form1::kPopupTimeLine), lines.time);
            showPopupHint(step.box, lines.city, clockNote, notes[step.popup - 1]);
            break;
        }
    }
}

void MainWindow::showPopupHint(int box, const CityTime &city, const QString &clockNote,
                               const QString &note)
{
    // The top line holds the city's whole name, however much of it the box can show.
    const QString hint =
        withNote(timeHint(popupLine(box, form1::kPopupNameLine)->text(), city, clockNote), note);
    for (int line = 1; line <= form1::kPopupLineCount; ++line)
        setHintIfChanged(popupLine(box, line), hint);
}

QString MainWindow::timeHint(const QString &name, const CityTime &city, const QString &clockNote)
{
    const QString hint = cityHint(name, city);
    // Only a time shown is off.
    if (clockNote.isEmpty() || !city.time)
        return hint;
    return hint.isEmpty() ? clockNote : hint + u'\n' + clockNote;
}

void MainWindow::setSlotName(int slot, const QString &name)
{
    showText(m_nameBoxes[slot - 1], name);
}

void MainWindow::showMapPicture(int map)
{
    // Decoded here and only when the file to show differs from the one shown: the restore
    // and the dialog's load step both show the stored map. The tick never touches it.
    if (std::optional<QImage> image =
            m_mapPictures.loadIfChanged(map_picture::path(map), devicePixelRatioF())) {
        m_picture->setPixmap(QPixmap::fromImage(std::move(*image)));
        m_shownMap = map;
        m_daylight->showMap(map, m_picture->pixmap().deviceIndependentSize().toSize());
    }
}

void MainWindow::reloadMapForScreen()
{
    if (m_shownMap != 0)
        showMapPicture(m_shownMap);
}

void MainWindow::setPopupBoxVisible(int box, bool visible)
{
    QFrame *frame = popupFrame(box);
    if (frame->isHidden() == visible)
        frame->setVisible(visible);
}

void MainWindow::setPopupName(int box, const QString &name)
{
    showTextIfChanged(popupLine(box, form1::kPopupNameLine), name);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    // The dialog has no owner; without this it would keep the program alive.
    m_dialog.close();
    QWidget::closeEvent(event);
}

} // namespace orvanta
