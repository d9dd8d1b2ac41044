// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"

#include "artwork.h"
#include "city_clock.h"
#include "city_completion.h"
#include "city_dialog_layout.h"
#include "clock.h"
#include "design.h"
#include "enter_key.h"
#include "etched_frame.h"
#include "option_button.h"
#include "option_caption.h"
#include "text_boxes.h"
#include "twips.h"
#include "warning_box.h"
#include "window_buttons.h"
#include "zone_clock.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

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

// The button that stores what the frame's custom boxes hold: a slot's or a popup's "入力", the
// clock zone's "OK".
int storingButton(int frame)
{
    if (frame == form2::kClockZoneFrame)
        return form2::kClockZoneOkButton;
    if (frame >= form2::popupFrame(1))
        return form2::popupEnterButton(frame - form2::popupFrame(1) + 1);
    return form2::slotEnterButton(frame);
}

} // namespace

CityDialog::CityDialog(CityChoices &choices, const Clock &clock)
    : m_choices(choices), m_clock(clock)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("都市の選択"));
    setWindowIcon(artwork::dialogIcon());
    offerDesignedButtons(*this, MinimiseButton::NotOffered);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(form2::kClientWidth), twipsToPixels(form2::kClientHeight));
    buildControls();
    fitLabelsToCaptions();
    connectOperations();
    setUpAccess();
    showChoices();
    connect(&m_choices, &CityChoices::changed, this, &CityDialog::showChoices);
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

    // An option's caption is part of the option; the clock zone's label stands alone.
    const auto captionsAnOption = [](int label) {
        return std::any_of(form2::kOptions.begin(), form2::kOptions.end(),
                           [label](const form2::Option &o) { return o.label == label; });
    };
    for (const form2::Label &c : form2::kLabels) {
        QLabel *label = captionsAnOption(c.number)
                            ? new OptionCaption(c.caption.toString(), parentOf(c.frame))
                            : new QLabel(c.caption.toString(), parentOf(c.frame));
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
    for (const form2::Option &c : form2::kOptions) {
        if (c.label != 0)
            static_cast<OptionCaption *>(m_labels[c.label])->setOption(m_options[c.number], [this] {
                return m_choices.settings().readings().captionClicks;
            });
    }

    for (const form2::TextBox &c : form2::kTextBoxes) {
        const bool offset = c.entry == form2::Entry::Offset;
        // The offset boxes take half-width digits with the input method on; the name boxes
        // take Japanese through it, while they take typing at all.
        QLineEdit *box = offset ? new NumberBox(parentOf(c.frame)) : new TextBox(parentOf(c.frame));
        box->setObjectName(QStringLiteral("Text%1").arg(c.number));
        box->setGeometry(twipsRect(c.geometry));
        box->setAlignment(Qt::AlignCenter);
        box->setTextMargins(0, 0, 0, 0);
        box->setAccessibleName(
            (offset ? QStringLiteral("%1の時差") : QStringLiteral("%1の都市名")).arg(c.owner));
        setBoxReadOnly(box, false);
        m_texts[c.number] = box;
    }
    // Every custom city's name box offers the world's cities as the user types; the clock
    // zone's is a name of the user's own.
    for (const form2::TextBox &c : form2::kTextBoxes) {
        if (c.entry != form2::Entry::Name || c.number == form2::kClockZoneNameBox)
            continue;
        auto *completion = new CityCompletion(m_texts[c.number], worldCityFinder(m_clock));
        connect(completion, &CityCompletion::chosen, &m_choices,
                [this, n = c.number](const WorldCity &city) {
                    m_choices.chooseCity(n, city.name, city.offsetText,
                                         QString::fromLatin1(city.zoneId));
                });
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

void CityDialog::connectOperations()
{
    // The user's click and a selection from code both arrive as idClicked, once each.
    for (int k = 1; k <= kSlotCount; ++k) {
        connect(m_groups[form2::slotFrame(k)], &QButtonGroup::idClicked, &m_choices,
                [this, k](int row) { m_choices.chooseSlotRow(k, row); });
        connect(m_commands[form2::slotEnterButton(k)], &QPushButton::clicked, this,
                [this, k] { warn(m_choices.enterSlotCity(k)); });
    }
    connect(m_groups[form2::kMapFrame], &QButtonGroup::idClicked, &m_choices,
            &CityChoices::chooseMap);
    for (int p = 1; p <= kPopupCount; ++p) {
        connect(m_groups[form2::popupFrame(p)], &QButtonGroup::idClicked, &m_choices,
                [this, p](int row) { m_choices.choosePopupRow(p, row); });
        connect(m_commands[form2::popupEnterButton(p)], &QPushButton::clicked, this,
                [this, p] { warn(m_choices.enterPopupCity(p)); });
    }
    // Whatever a box holds is the choices' text: typing, pasting, an input method's commit.
    // An open pre-edit is not part of it yet.
    for (const form2::TextBox &c : form2::kTextBoxes) {
        connect(m_texts[c.number], &QLineEdit::textChanged, &m_choices,
                [this, n = c.number](const QString &text) { m_choices.setBoxText(n, text); });
    }
    // Enter in a custom box stores the pair as its button does.
    for (const form2::TextBox &c : form2::kTextBoxes)
        pressOnEnter(m_texts[c.number], m_commands[storingButton(c.frame)]);
    connect(m_commands[form2::kCloseButton], &QPushButton::clicked, this, &QWidget::close);
    connect(m_commands[form2::kClockZoneChangeButton], &QPushButton::clicked, &m_choices,
            &CityChoices::unlockClockZone);
    connect(m_commands[form2::kClockZoneOkButton], &QPushButton::clicked, this, [this] {
        const EmptyBoxes empty = m_choices.confirmClockZone();
        showComputerClock();
        warn(empty);
    });
}

void CityDialog::selectOption(int n)
{
    m_options.at(n)->click();
}

void CityDialog::clearOption(int n)
{
    const auto it = std::find_if(form2::kOptions.begin(), form2::kOptions.end(),
                                 [n](const form2::Option &c) { return c.number == n; });
    if (it == form2::kOptions.end() || !m_options.at(n)->isChecked())
        return;
    if (it->frame == 0)
        clearButton(m_options[n]); // the two hidden options hold no choice
    else
        m_choices.clearRow(it->frame);
}

void CityDialog::showRow(int frame, int row)
{
    QButtonGroup *group = m_groups[frame];
    if (std::max(group->checkedId(), 0) == row)
        return;
    if (row == 0)
        clearButton(group->checkedButton());
    else
        group->button(row)->setChecked(true);
}

void CityDialog::showChoices()
{
    const auto showIf = [](QWidget *widget, bool shown) {
        if (widget->isHidden() == shown)
            widget->setVisible(shown);
    };
    // A custom row's two boxes and its "入力".
    const auto showEntry = [&](int offsetBox, int nameBox, int button, bool shown) {
        showIf(m_texts[offsetBox], shown);
        showIf(m_texts[nameBox], shown);
        showIf(m_commands[button], shown);
    };
    for (int k = 1; k <= kSlotCount; ++k) {
        showRow(form2::slotFrame(k), m_choices.slotRow(k));
        showEntry(form2::slotOffsetBox(k), form2::slotNameBox(k), form2::slotEnterButton(k),
                  m_choices.slotEntryShown(k));
    }
    showRow(form2::kMapFrame, m_choices.map());
    for (int p = 1; p <= kPopupCount; ++p) {
        showRow(form2::popupFrame(p), m_choices.popupRow(p));
        showEntry(form2::popupOffsetBox(p), form2::popupNameBox(p), form2::popupEnterButton(p),
                  m_choices.popupEntryShown(p));
    }
    // What the user is typing is the state already: only a text set from code differs.
    for (const form2::TextBox &c : form2::kTextBoxes) {
        if (m_texts[c.number]->text() != m_choices.boxText(c.number))
            showText(m_texts[c.number], m_choices.boxText(c.number));
    }
    const std::array clockZoneBoxes = {m_texts[form2::kClockZoneOffsetBox],
                                       m_texts[form2::kClockZoneNameBox]};
    for (QLineEdit *box : clockZoneBoxes) {
        if (box->isReadOnly() != m_choices.clockZoneReadOnly())
            setBoxReadOnly(box, m_choices.clockZoneReadOnly());
        box->setFocusPolicy(m_choices.clockZoneLocked() ? Qt::ClickFocus : Qt::StrongFocus);
    }
    showIf(m_commands[form2::kClockZoneOkButton], !m_choices.clockZoneLocked());
}

void CityDialog::showComputerClock()
{
    showComputerClock(m_clock.localNow());
}

void CityDialog::showComputerClock(const QDateTime &now)
{
    const std::optional<int> offset =
        computerClockOffsetIfOther(now, m_choices.settings().readings().clockZone);
    if (offset)
        m_computerClock->setText(QStringLiteral("PCの時計: ") + utcOffsetText(*offset));
    if (m_computerClock->isHidden() == offset.has_value())
        m_computerClock->setVisible(offset.has_value());
}

void CityDialog::warn(const EmptyBoxes &empty)
{
    // Stored first, checked after: an empty box stays stored; the warning only tells.
    if (empty.offset)
        showWarning(this, emptyOffsetWarning());
    if (empty.name)
        showWarning(this, emptyNameWarning());
}

void CityDialog::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}

} // namespace orvanta
