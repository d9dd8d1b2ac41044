// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
// The dialog's tab order, its Enter key and the names that assistive technology reads.

#include "city_dialog.h"

#include "accessible_role.h"
#include "city_dialog_layout.h"
#include "enter_key.h"
#include "option_button.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orvanta {

using namespace Qt::StringLiterals;

void CityDialog::setUpAccess()
{
    setAccessibleRole(this, QAccessible::Dialog);

    QWidget *previous = nullptr;
    const auto follow = [&previous](QWidget *next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (const form2::TabStop &stop : form2::kTabOrder) {
        switch (stop.kind) {
        case form2::Stop::Options:
            for (const form2::Option &c : form2::kOptions) {
                if (c.frame == stop.number)
                    follow(m_options[c.number]);
            }
            break;
        case form2::Stop::Text:
            follow(m_texts[stop.number]);
            break;
        case form2::Stop::Command:
            follow(m_commands[stop.number]);
            break;
        }
    }

    for (QButtonGroup *group : m_groups) {
        if (!group)
            continue;
        keepTabStopOnChecked(group);
        connect(group, &QButtonGroup::idToggled, this, [group] { keepTabStopOnChecked(group); });
    }

    // Every name unique in the dialog: a control inside a captioned frame is named after the
    // frame as well ("1の入力", "POPUP1のその他"), since the same caption stands in many frames.
    const auto ownedBy = [this](int frame, const QString &text) {
        const QString owner = frame == 0 ? QString() : m_frames[frame]->title();
        return owner.isEmpty() ? text : u"%1の%2"_s.arg(owner, text);
    };
    for (const form2::Option &c : form2::kOptions) {
        if (c.label == 0)
            continue;
        m_options[c.number]->setAccessibleName(ownedBy(c.frame, m_labels[c.label]->text()));
        // Tells assistive technology which option a caption stands for.
        m_labels[c.label]->setBuddy(m_options[c.number]);
    }
    for (const form2::Command &c : form2::kCommands)
        m_commands[c.number]->setAccessibleName(ownedBy(c.frame, c.caption.toString()));

    // The two frames without a caption: the clock zone's is captioned by its label.
    m_frames[form2::kClockZoneFrame]->setAccessibleName(m_labels[form2::kClockZoneLabel]->text());
    m_frames[form2::kMapFrame]->setAccessibleName(u"地図の選択"_s);
    for (const form2::Frame &c : form2::kFrames) {
        if (c.caption.isEmpty())
            continue;
        nameOptionFrame(c.number);
        connect(m_groups[c.number], &QButtonGroup::idToggled, this,
                [this, frame = c.number] { nameOptionFrame(frame); });
    }

    pressButtonsOnEnter(this);
}

void CityDialog::nameOptionFrame(int frame)
{
    // Read with its choice ("1: ロンドン"), so that entering a slot's frame tells which city it
    // shows before any option is reached.
    QGroupBox *box = m_frames[frame];
    const int row = m_groups[frame]->checkedId();
    for (const form2::Option &c : form2::kOptions) {
        if (c.frame == frame && c.row == row) {
            box->setAccessibleName(u"%1: %2"_s.arg(box->title(), m_labels[c.label]->text()));
            return;
        }
    }
    box->setAccessibleName(box->title());
}

void CityDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvanta
