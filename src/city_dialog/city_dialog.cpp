// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"

#include "artwork.h"
#include "city_clock.h"
#include "city_dialog_access.h"
#include "city_dialog_layout.h"
#include "clock.h"
#include "etched_frame.h"
#include "popup_placement.h"
#include "text_boxes.h"
#include "twips.h"
#include "warning_box.h"
#include "zone_clock.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace orvanta {

namespace {

// The height of a full option row: every option's circle is drawn in it, so that the few
// options designed shorter show their circle whole and level with their neighbours.
constexpr int kOptionRowHeight = 255;

void setBoxReadOnly(QLineEdit *box, bool readOnly)
{
    box->setReadOnly(readOnly);
    // The toolkit's styles draw a read-only box as an editable one. A locked box takes the
    // colour of the dialog behind it, as read-only fields do on the desktops, and does not
    // invite typing; an unlocked one takes the theme's colour for typing again.
    if (!readOnly && !box->testAttribute(Qt::WA_SetPalette))
        return;
    const QPalette around = box->parentWidget()->palette();
    QPalette palette = box->palette();
    palette.setBrush(QPalette::Base, readOnly ? around.window() : around.base());
    box->setPalette(palette);
}

// Only clears; an exclusive group refuses to clear its checked button on its own.
void clearButton(QAbstractButton *button)
{
    if (!button->isChecked())
        return;
    QButtonGroup *group = button->group();
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

CityDialog::CityDialog(SettingsStore &store, MainWindowSurface &surface, const Clock &clock)
    : m_settings(store), m_surface(surface), m_clock(clock)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("都市の選択"));
    setWindowIcon(artwork::dialogIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(form2::kClientWidth), twipsToPixels(form2::kClientHeight));
    buildControls();
    connectOperations();
    setUpAccess();
}

CityDialog::~CityDialog() = default;

void CityDialog::buildControls()
{
    for (const form2::Frame &c : form2::kFrames) {
        auto *frame = new EtchedFrame(c.caption.toString(), this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(c.number));
        frame->setGeometry(twipsRect(c.geometry));
        m_frames[c.number] = frame;
    }
    const auto parentOf = [this](int frame) -> QWidget * {
        return frame == 0 ? static_cast<QWidget *>(this) : m_frames[frame];
    };

    for (const form2::Label &c : form2::kLabels) {
        auto *label = new QLabel(c.caption.toString(), parentOf(c.frame));
        label->setObjectName(QStringLiteral("Label%1").arg(c.number));
        label->setGeometry(twipsRect(c.geometry));
        m_labels[c.number] = label;
    }

    for (const form2::Option &c : form2::kOptions) {
        const QRect design = twipsRect(c.geometry);
        auto *option = new OptionButton(parentOf(c.frame), design.height());
        option->setObjectName(QStringLiteral("Option%1").arg(c.number));
        option->setGeometry(design.x(), design.y(), design.width(),
                            std::max(design.height(), twipsToPixels(kOptionRowHeight)));
        m_options[c.number] = option;
        QButtonGroup *&group = m_groups[c.frame];
        if (!group)
            group = new QButtonGroup(parentOf(c.frame));
        group->addButton(option, c.row);
    }
    for (int n : form2::kHiddenOptions)
        m_options[n]->hide();

    for (const form2::TextBox &c : form2::kTextBoxes) {
        const bool offset = c.entry == form2::Entry::Offset;
        // The offset boxes take half-width digits with the input method on; the name boxes
        // take Japanese through it.
        QLineEdit *box =
            offset ? new NumberBox(parentOf(c.frame)) : new QLineEdit(parentOf(c.frame));
        box->setObjectName(QStringLiteral("Text%1").arg(c.number));
        box->setGeometry(twipsRect(c.geometry));
        box->setAlignment(Qt::AlignCenter);
        box->setTextMargins(0, 0, 0, 0);
        box->setAccessibleName(
            (offset ? QStringLiteral("%1の時差") : QStringLiteral("%1の都市名")).arg(c.owner));
        setBoxReadOnly(box, false);
        m_texts[c.number] = box;
    }

    {
        const form2::Label &c = form2::kComputerClockLabel;
        m_computerClock = new QLabel(m_frames[c.frame]);
        m_computerClock->setObjectName(QStringLiteral("computerClockLabel"));
        m_computerClock->setGeometry(twipsRect(c.geometry));
        // Opaque, so that it interrupts the frame's top line as a caption does.
        m_computerClock->setAutoFillBackground(true);
        m_computerClock->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_computerClock->setIndent(twipsToPixels(60));
        m_computerClock->hide();
    }

    for (const form2::Command &c : form2::kCommands) {
        auto *button = new QPushButton(c.caption.toString(), parentOf(c.frame));
        button->setObjectName(QStringLiteral("Command%1").arg(c.number));
        button->setGeometry(twipsRect(c.geometry));
        m_commands[c.number] = button;
    }
}

void CityDialog::fitLabelsToCaptions()
{
    for (const form2::Label &c : form2::kLabels) {
        QLabel *label = m_labels[c.number];
        QRect g = twipsRect(c.geometry);
        const QSize hint = label->sizeHint();
        // Labels follow their caption in the dialog font, so none is ever cut off.
        if (hint.width() > g.width())
            g.setWidth(hint.width());
        // Centred on the design's row so that the glyphs are never clipped.
        if (hint.height() > g.height()) {
            g.translate(0, -(hint.height() - g.height()) / 2);
            g.setHeight(hint.height());
        }
        label->setGeometry(g);
    }
}

void CityDialog::showEvent(QShowEvent *event)
{
    // Measured at the first showing rather than at creation: the restore creates the dialog
    // hidden at every start, and sixty captions laid out then would delay the main window.
    if (!m_labelsFitted) {
        fitLabelsToCaptions();
        m_labelsFitted = true;
    }
    QWidget::showEvent(event);
}

void CityDialog::connectOperations()
{
    // The user's click and a selection from code both arrive as idClicked, once each.
    for (int k = 1; k <= kSlotCount; ++k) {
        connect(m_groups[form2::slotFrame(k)], &QButtonGroup::idClicked, this,
                [this, k](int row) { chooseSlotRow(k, row); });
        connect(m_commands[form2::slotEnterButton(k)], &QPushButton::clicked, this,
                [this, k] { enterSlotCity(k); });
    }
    connect(m_groups[form2::kMapFrame], &QButtonGroup::idClicked, this, &CityDialog::chooseMap);
    for (int p = 1; p <= kPopupCount; ++p) {
        connect(m_groups[form2::popupFrame(p)], &QButtonGroup::idClicked, this,
                [this, p](int row) { choosePopupRow(p, row); });
        connect(m_commands[form2::popupEnterButton(p)], &QPushButton::clicked, this,
                [this, p] { enterPopupCity(p); });
    }
    connect(m_commands[form2::kCloseButton], &QPushButton::clicked, this, &QWidget::close);
    connect(m_commands[form2::kClockZoneChangeButton], &QPushButton::clicked, this,
            &CityDialog::unlockClockZone);
    connect(m_commands[form2::kClockZoneOkButton], &QPushButton::clicked, this,
            &CityDialog::confirmClockZone);
}

void CityDialog::selectOption(int n)
{
    m_options.at(n)->click();
}

void CityDialog::clearOption(int n)
{
    clearButton(m_options.at(n));
}

void CityDialog::selectOnly(int n)
{
    QRadioButton *option = m_options.at(n);
    selectOption(n);
    for (QAbstractButton *other : option->group()->buttons()) {
        if (other != option)
            clearButton(other);
    }
}

bool CityDialog::fillFromStore()
{
    const auto batch = m_settings.batch();
    showText(m_texts[form2::kClockZoneOffsetBox], m_settings.clockZoneText());
    showText(m_texts[form2::kClockZoneNameBox], m_settings.clockZoneName());
    setBoxReadOnly(m_texts[form2::kClockZoneOffsetBox], true);
    setBoxReadOnly(m_texts[form2::kClockZoneNameBox], true);

    const MapFlags flags = readMapFlags(m_settings);
    if (const int map = firstMapNotFalse(flags); map != 0 && !flags[map])
        return false;
    applyMapChoice(flags);

    for (int p = 1; p <= kPopupCount; ++p) {
        showPopupOffset(p, m_settings.popupOffsetText(p));
        showPopupName(p, m_settings.popupName(p));
    }

    for (int p = 1; p <= kPopupCount; ++p) {
        const Choice choice = m_settings.popupChoice(p);
        if (!choice.comparable)
            return false;
        applyPopupChoice(p, choice);
    }
    return true;
}

void CityDialog::applySlotChoice(int slot, const StoredChoices &stored)
{
    const std::optional<int> row = stored.slotChoices[slot].matched();
    if (!row)
        return; // the name box keeps its text
    selectOnly(form2::slotOption(slot, *row));
    if (*row != kCustomRow)
        return;
    showText(m_texts[form2::slotOffsetBox(slot)], stored.slotOffsets[slot]);
    showText(m_texts[form2::slotNameBox(slot)], stored.slotNames[slot]);
    m_surface.setSlotName(slot, stored.slotNames[slot]);
}

void CityDialog::applyPopupChoice(int popup, const Choice &choice)
{
    if (const std::optional<int> row = choice.matched())
        selectOnly(form2::popupOption(popup, *row));
}

void CityDialog::applyMapChoice(const MapFlags &flags)
{
    if (const int map = firstMapNotFalse(flags))
        selectOnly(form2::mapOption(map));
}

void CityDialog::showPopupOffset(int popup, const QString &offset)
{
    showText(m_texts[form2::popupOffsetBox(popup)], offset);
}

void CityDialog::showPopupName(int popup, const QString &name)
{
    showText(m_texts[form2::popupNameBox(popup)], name);
}

void CityDialog::open(CityDialogHost &host)
{
    // Read before the first access: the access may create the dialog, and the map choice
    // that its load step makes rewrites the map flags. The sequence applies what was stored
    // when "設定" was pressed.
    const Settings settings(host.store());
    const auto batch = settings.batch();
    const StoredChoices stored = StoredChoices::read(settings);

    // Every step is guarded and asks the host for the dialog afresh: the access that creates
    // it answers null when the load step failed, so that only that step is skipped, and the
    // next step finds the dialog that now exists. A stored value that cannot be compared
    // opens its branch as if it had matched.
    host.withDialog([&](CityDialog &d) {
        showText(d.m_texts[form2::kClockZoneOffsetBox], settings.clockZoneText());
    });
    host.withDialog([&](CityDialog &d) {
        showText(d.m_texts[form2::kClockZoneNameBox], settings.clockZoneName());
    });
    host.withDialog([](CityDialog &d) { d.lockClockZone(); });
    host.withDialog([&](CityDialog &d) { d.applyMapChoice(stored.mapFlags); });
    for (int k = 1; k <= kSlotCount; ++k)
        host.withDialog([&](CityDialog &d) { d.applySlotChoice(k, stored); });
    host.withDialog([](CityDialog &d) {
        d.show();
        d.raise();
        d.activateWindow();
    });
}

void CityDialog::lockClockZone()
{
    setClockZoneReadOnly(true);
    // Only a dialog that shows needs it: the hidden one that the tick creates reads no clock.
    showComputerClock();
}

void CityDialog::showComputerClock()
{
    showComputerClock(m_clock.localNow());
}

void CityDialog::showComputerClock(const QDateTime &now)
{
    const int offset = now.toLocalTime().offsetFromUtc();
    const std::optional<double> zone = m_settings.clockZone();
    // Far outside any zone it cannot agree, and must not overflow the rounding.
    const bool agree = zone && std::fabs(*zone) < 24 && std::lround(*zone * 3600) == offset;
    if (!agree)
        m_computerClock->setText(QStringLiteral("PCの時計: ") + utcOffsetText(offset));
    if (m_computerClock->isHidden() == !agree)
        m_computerClock->setVisible(!agree);
}

void CityDialog::setClockZoneReadOnly(bool readOnly)
{
    const std::array boxes = {m_texts[form2::kClockZoneOffsetBox],
                              m_texts[form2::kClockZoneNameBox]};
    for (QLineEdit *box : boxes)
        setBoxReadOnly(box, readOnly);
    for (QLineEdit *box : boxes)
        box->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    m_commands[form2::kClockZoneOkButton]->setVisible(!readOnly);
}

void CityDialog::unlockClockZone()
{
    // Locked, the boxes show the stored zone; another copy or a hand edit may have stored
    // another one since the dialog opened, and that is the one to edit. Once editable they
    // hold what the user types.
    if (m_commands[form2::kClockZoneOkButton]->isHidden()) {
        m_settings.takeInChanges();
        showText(m_texts[form2::kClockZoneOffsetBox], m_settings.clockZoneText());
        showText(m_texts[form2::kClockZoneNameBox], m_settings.clockZoneName());
    }
    setClockZoneReadOnly(false);
}

void CityDialog::confirmClockZone()
{
    const QLineEdit *offset = m_texts[form2::kClockZoneOffsetBox];
    const QLineEdit *name = m_texts[form2::kClockZoneNameBox];
    m_settings.setClockZone(offset->text(), name->text());
    showComputerClock();
    warnIfEmpty(offset, name);
}

void CityDialog::chooseSlotRow(int slot, int row)
{
    m_settings.setSlotChoice(slot, row);
    const bool custom = row == kCustomRow;
    if (!custom)
        m_surface.setSlotName(slot, m_labels[form2::slotLabel(slot, row)]->text());
    m_texts[form2::slotOffsetBox(slot)]->setVisible(custom);
    m_texts[form2::slotNameBox(slot)]->setVisible(custom);
    m_commands[form2::slotEnterButton(slot)]->setVisible(custom);
}

void CityDialog::enterSlotCity(int slot)
{
    const QLineEdit *offset = m_texts[form2::slotOffsetBox(slot)];
    const QLineEdit *name = m_texts[form2::slotNameBox(slot)];
    m_surface.setSlotName(slot, name->text());
    m_settings.setSlotCity(slot, offset->text(), name->text());
    warnIfEmpty(offset, name);
}

int CityDialog::currentMap() const
{
    return std::max(m_groups[form2::kMapFrame]->checkedId(), 0);
}

bool CityDialog::popupHidden(int popup) const
{
    return m_options[form2::popupOption(popup, kPopupHidden)]->isChecked();
}

QString CityDialog::popupPresetName(int popup) const
{
    return m_labels[form2::popupLabel(popup, kPopupPreset)]->text();
}

QString CityDialog::popupCustomName(int popup) const
{
    return m_texts[form2::popupNameBox(popup)]->text();
}

void CityDialog::chooseMap(int map)
{
    const auto batch = m_settings.batch();
    m_settings.setMapFlag(map, true);
    for (int m = 1; m <= kMapCount; ++m) {
        if (m != map)
            m_settings.setMapFlag(m, false);
    }
    m_surface.showMapPicture(map);
    // The new map may place the popups in other boxes; their lines follow at the next tick.
    for (int p = 1; p <= kPopupCount; ++p)
        m_surface.setPopupBoxVisible(popupBox(map, p), !popupHidden(p));
}

void CityDialog::choosePopupRow(int popup, int row)
{
    const auto batch = m_settings.batch();
    const int box = popupBox(currentMap(), popup);
    switch (row) {
    case kPopupHidden:
        m_surface.setPopupBoxVisible(box, false);
        m_settings.setPopupChoice(popup, kPopupHidden);
        m_settings.setPopupCity(popup, QString(), QString());
        setPopupCustomControlsVisible(popup, false);
        break;
    case kPopupPreset:
        // Without a map there is no placement to show the city in.
        if (currentMap() == 0)
            return;
        m_surface.setPopupBoxVisible(box, true);
        m_settings.setPopupChoice(popup, kPopupPreset);
        m_settings.setPopupCity(popup, QString(), QString());
        m_surface.setPopupName(box, popupPresetName(popup));
        setPopupCustomControlsVisible(popup, false);
        break;
    case kPopupCustom:
        // The stored custom city stays as last confirmed; only "入力" stores a new one.
        m_surface.setPopupBoxVisible(box, true);
        m_settings.setPopupChoice(popup, kPopupCustom);
        m_surface.setPopupName(box, popupCustomName(popup));
        setPopupCustomControlsVisible(popup, true);
        break;
    }
}

void CityDialog::enterPopupCity(int popup)
{
    const QLineEdit *offset = m_texts[form2::popupOffsetBox(popup)];
    const QLineEdit *name = m_texts[form2::popupNameBox(popup)];
    m_surface.setPopupName(popupBox(currentMap(), popup), name->text());
    m_settings.setPopupCity(popup, offset->text(), name->text());
    warnIfEmpty(offset, name);
}

void CityDialog::setPopupCustomControlsVisible(int popup, bool visible)
{
    m_texts[form2::popupOffsetBox(popup)]->setVisible(visible);
    m_texts[form2::popupNameBox(popup)]->setVisible(visible);
    m_commands[form2::popupEnterButton(popup)]->setVisible(visible);
}

void CityDialog::warnIfEmpty(const QLineEdit *offsetBox, const QLineEdit *nameBox)
{
    // Stored first, checked after: an empty box stays stored; the warning only tells.
    if (offsetBox->text().isEmpty())
        showWarning(this, emptyOffsetWarning());
    if (nameBox->text().isEmpty())
        showWarning(this, emptyNameWarning());
}

void CityDialog::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}

} // namespace orvanta
