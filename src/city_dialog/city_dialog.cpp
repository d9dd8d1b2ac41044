// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"

#include "artwork.h"
#include "city_dialog_layout.h"
#include "settings_keys.h"
#include "settings_store.h"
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

namespace orvanta {

namespace {

QRect geometryOf(const form2::Control &c)
{
    return twipsRect(c.left, c.top, c.width, c.height);
}

// An offset box must keep its input method off; QLineEdit turns it back on whenever it is
// made writable.
void setBoxReadOnly(QLineEdit *box, int number, bool readOnly)
{
    box->setReadOnly(readOnly);
    if (form2::isOffsetBox(number))
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace

CityDialog::CityDialog(SettingsStore &store, MainWindowSurface &surface)
    : m_store(store), m_surface(surface)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("都市の選択"));
    setWindowIcon(artwork::dialogIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(form2::kClientWidth), twipsToPixels(form2::kClientHeight));
    buildControls();
}

CityDialog::~CityDialog() = default;

void CityDialog::buildControls()
{
    for (const form2::Control &c : form2::frames()) {
        auto *frame = new QGroupBox(c.caption, this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(c.number));
        frame->setGeometry(geometryOf(c));
        m_frames[c.number] = frame;
    }
    auto parentOf = [this](const form2::Control &c) -> QWidget * {
        return c.frame == 0 ? static_cast<QWidget *>(this) : m_frames[c.frame];
    };

    for (const form2::Control &c : form2::options()) {
        auto *option = new QRadioButton(parentOf(c));
        option->setObjectName(QStringLiteral("Option%1").arg(c.number));
        option->setGeometry(geometryOf(c));
        // Exclusivity comes from the frame's button group alone.
        option->setAutoExclusive(false);
        m_options[c.number] = option;
    }
    for (const form2::Control &c : form2::labels()) {
        auto *label = new QLabel(c.caption, parentOf(c));
        label->setObjectName(QStringLiteral("Label%1").arg(c.number));
        QRect g = geometryOf(c);
        const QSize hint = label->sizeHint();
        // Labels follow their caption in the dialog font, so none is ever cut off.
        if (c.width == 0 || hint.width() > g.width())
            g.setWidth(hint.width());
        // Centred on the design's row so that the glyphs are never clipped.
        if (hint.height() > g.height()) {
            g.translate(0, -(hint.height() - g.height()) / 2);
            g.setHeight(hint.height());
        }
        label->setGeometry(g);
        m_labels[c.number] = label;
    }
    for (const form2::Control &c : form2::textBoxes()) {
        auto *box = new QLineEdit(parentOf(c));
        box->setObjectName(QStringLiteral("Text%1").arg(c.number));
        box->setGeometry(geometryOf(c));
        box->setAlignment(Qt::AlignCenter);
        box->setTextMargins(0, 0, 0, 0);
        if (form2::isOffsetBox(c.number))
            box->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
        setBoxReadOnly(box, c.number, false);
        m_texts[c.number] = box;
    }
    for (const form2::Control &c : form2::commands()) {
        auto *button = new QPushButton(c.caption, parentOf(c));
        button->setObjectName(QStringLiteral("Command%1").arg(c.number));
        button->setGeometry(geometryOf(c));
        m_commands[c.number] = button;
    }

    for (int k = 1; k <= kSlotCount; ++k) {
        QButtonGroup *group = makeGroup(m_frames[k]);
        connect(group, &QButtonGroup::idClicked, this,
                [this, k](int row) { chooseSlotRow(k, row); });
        connect(m_commands[form2::slotEnterButton(k)], &QPushButton::clicked, this,
                [this, k] { enterSlotCity(k); });
    }
    // The map and popup groups are exclusive now; their operations hang on idClicked too.
    makeGroup(m_frames[form2::kMapFrame]);
    for (int p = 1; p <= kPopupCount; ++p)
        makeGroup(m_frames[11 + p]);
    auto *hidden = new QButtonGroup(this);
    for (int n : {46, 47}) {
        hidden->addButton(m_options[n]);
        m_options[n]->hide();
    }

    connect(m_commands[1], &QPushButton::clicked, this, &QWidget::close);
    connect(m_commands[11], &QPushButton::clicked, this, [this] { setClockZoneReadOnly(false); });
    connect(m_commands[12], &QPushButton::clicked, this, &CityDialog::confirmClockZone);
}

QButtonGroup *CityDialog::makeGroup(QGroupBox *frame)
{
    // The option buttons of a frame, in row order, with the row as id.
    auto *group = new QButtonGroup(frame);
    int row = 0;
    for (QRadioButton *option : frame->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        group->addButton(option, ++row);
    return group;
}

void CityDialog::selectOption(int n)
{
    m_options.at(n)->click();
}

void CityDialog::clearOption(int n)
{
    QRadioButton *option = m_options.at(n);
    if (!option->isChecked())
        return;
    // An exclusive group refuses to clear its checked button.
    QButtonGroup *group = option->group();
    group->setExclusive(false);
    option->setChecked(false);
    group->setExclusive(true);
}

bool CityDialog::runLoadStep()
{
    m_texts[19]->setText(m_store.read(keys::time(), keys::clockZoneOffset()));
    m_texts[20]->setText(m_store.read(keys::time(), keys::clockZoneName()));
    setBoxReadOnly(m_texts[19], 19, true);
    setBoxReadOnly(m_texts[20], 20, true);

    for (int m = 1; m <= kMapCount; ++m) {
        const std::optional<bool> set = flagValue(m_store.read(keys::time(), keys::mapFlag(m)));
        if (!set)
            return false;
        if (*set) {
            selectOption(form2::mapOption(m));
            for (int other = 1; other <= kMapCount; ++other) {
                if (other != m)
                    clearOption(form2::mapOption(other));
            }
            break;
        }
    }

    for (int n = 21; n <= 26; ++n)
        m_texts[n]->setText(m_store.read(keys::time(), keys::text(n)));

    for (int p = 1; p <= kPopupCount; ++p) {
        const std::optional<double> choice =
            readNumber(m_store.read(keys::time(), keys::popupChoice(p)));
        if (!choice)
            return false;
        for (int row = 1; row <= 3; ++row) {
            if (*choice != row)
                continue;
            selectOption(form2::popupOption(p, row));
            for (int other = 1; other <= 3; ++other) {
                if (other != row)
                    clearOption(form2::popupOption(p, other));
            }
        }
    }
    return true;
}

void CityDialog::lockClockZone()
{
    setClockZoneReadOnly(true);
}

void CityDialog::setClockZoneReadOnly(bool readOnly)
{
    for (int n : {19, 20})
        setBoxReadOnly(m_texts[n], n, readOnly);
    for (int n : {19, 20})
        m_texts[n]->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    m_commands[12]->setVisible(!readOnly);
}

void CityDialog::confirmClockZone()
{
    m_store.write(keys::time(), keys::clockZoneOffset(), m_texts[19]->text());
    m_store.write(keys::time(), keys::clockZoneName(), m_texts[20]->text());
    warnIfEmpty(m_texts[19], m_texts[20]);
}

void CityDialog::chooseSlotRow(int slot, int row)
{
    m_store.write(keys::time(), keys::slotChoice(slot), QString::number(row));
    const bool custom = row == kCustomRow;
    if (!custom)
        m_surface.setSlotName(slot, m_labels[form2::slotRowNumber(slot, row)]->text());
    m_texts[form2::slotOffsetBox(slot)]->setVisible(custom);
    m_texts[form2::slotNameBox(slot)]->setVisible(custom);
    m_commands[form2::slotEnterButton(slot)]->setVisible(custom);
}

void CityDialog::enterSlotCity(int slot)
{
    const QLineEdit *offset = m_texts[form2::slotOffsetBox(slot)];
    const QLineEdit *name = m_texts[form2::slotNameBox(slot)];
    m_surface.setSlotName(slot, name->text());
    m_store.write(keys::time(), keys::slotOffset(slot), offset->text());
    m_store.write(keys::time(), keys::slotName(slot), name->text());
    warnIfEmpty(offset, name);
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
