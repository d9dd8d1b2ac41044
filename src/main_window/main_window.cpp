// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "main_window.h"

#include "artwork.h"
#include "city_dialog_layout.h"
#include "clock.h"
#include "daylight_shade.h"
#include "main_window_layout.h"
#include "placement.h"
#include "text_boxes.h"
#include "twips.h"
#include "japanese_fonts.h"
#include "map_picture.h"
#include "popups.h"
#include "zone_clock.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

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

// The placement passes of the popup update, one per map key, in this order. A later pass
// rewrites the boxes of an earlier one, so when several keys read true (or cannot be read),
// the placement of maps 2 and 4 is the one left on the window.
constexpr std::array<int, kMapCount> kPassMaps = {1, 3, 2, 4};

QLineEdit *makeBox(QWidget *parent, int number, QRect geometry, const form1::FontSpec &font,
                   const QColor &background)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text%1").arg(number));
    box->setGeometry(geometry);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(designFont(font.pointSize, font.bold));
    // The program writes these boxes; typing into them would only be overwritten.
    box->setReadOnly(true);
    box->setFrame(false);
    box->setTextMargins(0, 0, 0, 0);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    box->setPalette(palette);
    // The box fills its whole rectangle with its base colour, so a new text need not repaint
    // the popup box or the window beneath it first.
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    return box;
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
    : QWidget(parent), m_settings(store), m_clock(clock), m_dialog(store, *this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orvanta Ver 1.70"));
    setWindowIcon(artwork::programIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(twipsToPixels(form1::kClientWidth), twipsToPixels(form1::kClientHeight));
    buildControls();
    m_daylight = new DaylightShade(m_clock, m_picture);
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
    picture->setGeometry(twipsRect(0, 0, form1::kPictureWidth, form1::kPictureHeight));
    // Unscaled from the top-left corner: a larger picture is cut off, a smaller one leaves
    // the rest of the area blank.
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setAccessibleName(u"世界地図"_s);
    m_picture = picture;

    int line = 19;
    for (std::size_t f = 0; f < form1::kPopupFrames.size(); ++f) {
        const form1::Box &design = form1::kPopupFrames[f];
        auto *frame = new QFrame(picture);
        frame->setObjectName(QStringLiteral("Frame%1").arg(design.number));
        frame->setGeometry(twipsRect(design.left, design.top, design.width, design.height));
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, form1::kPopupFrameColour);
        frame->setPalette(palette);
        m_popupBoxes[f] = frame;
        const QString patterns[] = {QString(), u"00月00日(水)"_s, u"AM 00:00:00"_s};
        std::array<QLineEdit *, 3> lines{};
        for (std::size_t l = 0; l < form1::kPopupLineTops.size(); ++l) {
            lines[l] = makeBox(frame, line++,
                               twipsRect(form1::kPopupLineLeft, form1::kPopupLineTops[l],
                                         form1::kPopupLineWidth, form1::kPopupLineHeights[f]),
                               form1::kPopupLineFont, form1::kPopupLineColour);
            if (!patterns[l].isEmpty())
                condenseToFit(lines[l], patterns[l]);
        }
        // The top line holds the city; the date and time lines are named after it.
        const QStringView place = form1::kPopupPlaces[f];
        lines[0]->setAccessibleName(u"%1のポップアップの都市名"_s.arg(place));
        const auto nameLines = [place, date = lines[1], time = lines[2]](const QString &city) {
            const QString owner = city.isEmpty() ? u"%1のポップアップ"_s.arg(place) : city;
            date->setAccessibleName(u"%1 日付"_s.arg(owner));
            time->setAccessibleName(u"%1 時刻"_s.arg(owner));
        };
        nameLines(QString());
        connect(lines[0], &QLineEdit::textChanged, lines[1], nameLines);
        m_popupLines[f] = lines;
    }

    const QColor buttonFace = palette().color(QPalette::Button);
    const QColor window = palette().color(QPalette::Base);
    for (int k = 1; k <= kSlotCount; ++k) {
        const int left = form1::kSlotLeft + form1::kSlotPitch * (k - 1);
        m_nameBoxes[k - 1] = makeBox(this, 9 + k,
                                     twipsRect(left, form1::kNameTop, form1::kSlotWidth,
                                               form1::kNameHeight),
                                     form1::kNameFont, buttonFace);
        m_timeBoxes[k - 1] = makeBox(this, k,
                                     twipsRect(left, form1::kTimeTop, form1::kSlotWidth,
                                               form1::kTimeHeight),
                                     form1::kTimeFont, window);
        condenseToFit(m_timeBoxes[k - 1], u"00日 00:00"_s);
        m_nameBoxes[k - 1]->setAccessibleName(u"%1の都市名"_s.arg(k));
        // A screen reader names a time by its city, whichever city the slot shows.
        connect(m_nameBoxes[k - 1], &QLineEdit::textChanged, m_timeBoxes[k - 1],
                [box = m_timeBoxes[k - 1]](const QString &city) {
                    box->setAccessibleName(u"%1 時刻"_s.arg(city));
                });
        showText(m_nameBoxes[k - 1], slotPreset(k, 1).name.toString());
    }

    for (const form1::Button &design : form1::kButtons) {
        auto *button = new QPushButton(design.caption.toString(), this);
        button->setObjectName(QStringLiteral("Command%1").arg(design.number));
        button->setGeometry(twipsRect(design.left, design.top, design.width, design.height));
        if (design.number == 1)
            connect(button, &QPushButton::clicked, this, &MainWindow::close);
        else
            connect(button, &QPushButton::clicked, this, [this] { CityDialog::open(m_dialog); });
    }

    QWidget *previous = nullptr;
    for (QStringView name : form1::kTabOrder) {
        auto *widget = findChild<QWidget *>(name.toString());
        Q_ASSERT(widget);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void MainWindow::buildContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(u"mnuContext"_s);
    addDaylightItem(*m_contextMenu, m_settings, *m_daylight);
    // The boxes' own edit menu would stand in for the window's over most of the slot row;
    // the program writes them, so there is nothing to edit.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setContextMenuPolicy(Qt::NoContextMenu);
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    m_contextMenu->popup(event->globalPos());
}

void MainWindow::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        m_loaded = true;
        restore();
        QWidget::setVisible(true);
        startTicking();
        return;
    }
    QWidget::setVisible(visible);
}

void MainWindow::startTicking()
{
    m_timer.start(nextTickInterval(m_clock.localNow().time().msec()));
}

void MainWindow::restore()
{
    // Every step is attempted on its own and none reports anything: a step that cannot be
    // done leaves its part of the window as it is.
    const std::optional<double> left = m_settings.left();
    const std::optional<double> top = m_settings.top();
    const std::optional<double> state = m_settings.winState();
    placement::restoreEdges(*this, left, top);
    placement::restoreState(*this, state);
    restoreMap();
    restoreChoices();
}

void MainWindow::restoreMap()
{
    // The first map whose flag is not "false" is shown; an absent or unreadable flag counts
    // as set, so a store without any map choice shows map 1.
    for (int m = 1; m <= kMapCount; ++m) {
        const std::optional<bool> flag = m_settings.mapFlag(m);
        if (flag == false)
            continue;
        showMapPicture(m);
        if (flag != true)
            m_settings.setMapFlag(m, true);
        return;
    }
}

void MainWindow::restoreChoices()
{
    // Read before the dialog exists: its load step and the selections below write these
    // keys again, and what was stored at start is what is applied.
    std::array<Choice, kSlotCount + 1> slotChoices;
    std::array<QString, kSlotCount + 1> slotOffsets, slotNames;
    std::array<Choice, kPopupCount + 1> popupChoices;
    for (int k = 1; k <= kSlotCount; ++k)
        slotChoices[k] = m_settings.slotChoice(k);
    for (int k = 1; k <= kSlotCount; ++k) {
        slotOffsets[k] = m_settings.slotOffsetText(k);
        slotNames[k] = m_settings.slotName(k);
    }
    for (int p = 1; p <= kPopupCount; ++p)
        popupChoices[p] = m_settings.popupChoice(p);

    // The popups' custom boxes first, so that a popup on its custom city finds its name box
    // filled when its option is selected. Each value is read as its box is set: the dialog's
    // load step, run by the first access, may have rewritten it. Every access asks the host
    // afresh: a load step that fails costs only the step that caused the creation.
    for (int p = 1; p <= kPopupCount; ++p) {
        if (CityDialog *d = m_dialog.access())
            showText(d->text(form2::popupOffsetBox(p)), m_settings.popupOffsetText(p));
        if (CityDialog *d = m_dialog.access())
            showText(d->text(form2::popupNameBox(p)), m_settings.popupName(p));
    }

    // A choice that is no number selects the first row; any other number selects nothing.
    for (int p = 1; p <= kPopupCount; ++p) {
        const std::optional<int> row = popupChoices[p].matched();
        CityDialog *d = m_dialog.access();
        if (d && row)
            d->selectOnly(form2::popupOption(p, *row));
    }

    for (int k = 1; k <= kSlotCount; ++k) {
        const std::optional<int> row = slotChoices[k].matched();
        if (!row)
            continue; // the name box keeps its text
        if (CityDialog *d = m_dialog.access())
            d->selectOption(form2::slotOption(k, *row));
        if (*row != kCustomRow)
            continue;
        if (CityDialog *d = m_dialog.access())
            showText(d->text(form2::slotOffsetBox(k)), slotOffsets[k]);
        if (CityDialog *d = m_dialog.access())
            showText(d->text(form2::slotNameBox(k)), slotNames[k]);
        setSlotName(k, slotNames[k]);
    }
}

void MainWindow::onTimer()
{
    // One reading of the clock serves the texts and the re-timing: a second reading could
    // fall in the next minute.
    const QDateTime now = m_clock.localNow();
    showTimes(now);
    const int next = nextTickInterval(now.time().msec());
    if (m_timer.interval() != next)
        m_timer.start(next);
}

QString MainWindow::slotText(int slot, const ZoneClock &zones) const
{
    const std::optional<int> row = m_settings.slotChoice(slot).matched();
    if (!row)
        return {};
    const std::optional<double> zone =
        *row == kCustomRow ? m_settings.slotOffset(slot).zone() : slotPreset(slot, *row).zone;
    return zone ? zoneText(zones.zoneTime(*zone), TextForm::SlotTime) : QString();
}

void MainWindow::tick()
{
    showTimes(m_clock.localNow());
}

MainWindow::PopupTexts MainWindow::popupTexts(int popup, const ZoneClock &zones) const
{
    const auto textsOf = [&zones](double zone) {
        const std::optional<QDateTime> time = zones.zoneTime(zone);
        return PopupTexts{zoneText(time, TextForm::PopupDate), zoneText(time, TextForm::PopupTime)};
    };
    const Choice choice = m_settings.popupChoice(popup);
    // A choice that is no number counts as hidden.
    if (!choice.comparable || choice.value == kPopupHidden)
        return {};
    if (choice.value == kPopupPreset)
        return textsOf(popupPreset(popup).zone);
    if (choice.value == kPopupCustom) {
        if (const std::optional<double> zone = m_settings.popupOffset(popup).zone())
            return textsOf(*zone);
    }
    // No zone to show: the stored offset itself stands on the time line.
    return {QString(), m_settings.popupOffsetText(popup)};
}

void MainWindow::showTimes(const QDateTime &now)
{
    const ZoneClock zones(now, m_settings.clockZone());
    std::array<QString, kSlotCount> texts;
    for (int k = 1; k <= kSlotCount; ++k)
        texts[k - 1] = slotText(k, zones);
    std::array<PopupTexts, kPopupCount> popups;
    for (int p = 1; p <= kPopupCount; ++p)
        popups[p - 1] = popupTexts(p, zones);
    for (int k = 1; k <= kSlotCount; ++k)
        setTextIfChanged(m_timeBoxes[k - 1], texts[k - 1]);
    showPopups(popups);
}

void MainWindow::showPopups(const std::array<PopupTexts, kPopupCount> &texts)
{
    std::array<std::optional<bool>, kMapCount + 1> flags;
    for (int m = 1; m <= kMapCount; ++m)
        flags[m] = m_settings.mapFlag(m);

    for (int map : kPassMaps) {
        // Only "false" skips a pass; a key that cannot be read runs it.
        if (flags[map] == false)
            continue;
        for (int box = 1; box <= kPopupBoxCount; ++box) {
            const int p = popupInBox(map, box);
            const Choice choice = m_settings.popupChoice(p);
            const PopupTexts &lines = texts[p - 1];
            if (!choice.comparable || choice.value == kPopupHidden) {
                setPopupBoxVisible(box, false);
            } else if (choice.value == kPopupPreset) {
                setPopupBoxVisible(box, true);
                // The name comes from the dialog, which the access creates, hidden, after
                // "終了"; when its load step fails the line keeps its name.
                if (const CityDialog *d = m_dialog.access())
                    setPopupName(box, d->popupPresetName(p));
                showTextIfChanged(popupLine(box, 2), lines.date);
                showTextIfChanged(popupLine(box, 3), lines.time);
            } else if (choice.value == kPopupCustom) {
                // What the custom name box holds now, so typing shows before "入力".
                if (const CityDialog *d = m_dialog.access())
                    setPopupName(box, d->popupCustomName(p));
                setPopupBoxVisible(box, true);
                showTextIfChanged(popupLine(box, 2), lines.date);
                showTextIfChanged(popupLine(box, 3), lines.time);
            }
            // Any other number leaves the box as it is.
        }
    }
}

void MainWindow::setSlotName(int slot, const QString &name)
{
    showText(m_nameBoxes[slot - 1], name);
}

void MainWindow::showMapPicture(int map)
{
    // Decoded here, once per choice; the tick never touches the picture.
    if (const std::optional<QImage> image = map_picture::load(map_picture::path(map))) {
        m_picture->setPixmap(QPixmap::fromImage(*image));
        m_daylight->showMap(map, m_picture->pixmap().deviceIndependentSize().toSize());
    }
}

void MainWindow::setPopupBoxVisible(int box, bool visible)
{
    QFrame *frame = popupBox(box);
    if (frame->isHidden() == visible)
        frame->setVisible(visible);
}

void MainWindow::setPopupName(int box, const QString &name)
{
    showTextIfChanged(popupLine(box, 1), name);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    // The dialog has no owner; without this it would keep the program alive.
    m_dialog.close();
    QWidget::closeEvent(event);
}

} // namespace orvanta
