// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "compare_strip.h"

#include "accessible_role.h"
#include "text_boxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvanta {

using namespace Qt::StringLiterals;

QString stripDateText(const QDateTime &wall)
{
    return wall.toString(u"yyyy-MM-dd"_s);
}

QString stripTimeText(const QDateTime &wall)
{
    return wall.toString(u"hh:mm"_s);
}

CompareStrip::CompareStrip(QWidget *picture) : QFrame(picture)
{
    setObjectName(u"compareStrip"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setAccessibleName(u"時刻を比べる"_s);
    setAccessibleRole(this, QAccessible::Grouping);
    placeOnMap(1);

    for (std::size_t i = 0; i < strip::kControls.size(); ++i) {
        const strip::Control &row = strip::kControls[i];
        QWidget *made = nullptr;
        switch (row.kind) {
        case strip::Kind::CityLabel:
        case strip::Kind::WeekdayLabel:
        case strip::Kind::DistanceLabel: {
            auto *label = new QLabel(this);
            label->setAlignment(Qt::AlignCenter);
            // Reached by Tab and read by name, like the boxes beside them; the flags set a
            // focus policy of their own first.
            label->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
            label->setFocusPolicy(Qt::TabFocus);
            made = label;
            if (row.kind == strip::Kind::CityLabel)
                m_city = label;
            else if (row.kind == strip::Kind::WeekdayLabel)
                m_weekday = label;
            else
                m_distance = label;
            break;
        }
        case strip::Kind::DateBox:
        case strip::Kind::TimeBox: {
            // Digits, a colon, a slash: the input method stays out, as in the offset boxes.
            auto *box = new NumberBox(this);
            box->setAlignment(Qt::AlignCenter);
            box->setContextMenuPolicy(Qt::NoContextMenu);
            connect(box, &QLineEdit::returnPressed, this, [this, box] {
                emit typed(m_date->text() + u' ' + m_time->text(), box->text());
            });
            made = box;
            (row.kind == strip::Kind::DateBox ? m_date : m_time) = box;
            break;
        }
        case strip::Kind::StepButton:
        case strip::Kind::CopyButton:
        case strip::Kind::NowButton: {
            auto *button = new QPushButton(row.caption.toString(), this);
            button->setAutoDefault(false);
            if (row.kind == strip::Kind::StepButton)
                connect(button, &QPushButton::clicked, this,
                        [this, &row] { emit stepAsked(row.step, row.notches); });
            else if (row.kind == strip::Kind::CopyButton)
                connect(button, &QPushButton::clicked, this, &CompareStrip::copyAsked);
            else
                connect(button, &QPushButton::clicked, this, &CompareStrip::nowAsked);
            m_buttons[i] = button;
            made = button;
            break;
        }
        }
        made->setObjectName(row.name.toString());
        made->setGeometry(twipsRect(row.geometry));
        made->setAccessibleName(row.accessibleName.toString());
        made->setToolTip(row.accessibleName.toString());
    }
    // The map's context menu stays reachable over the strip's labels.
    setContextMenuPolicy(Qt::NoContextMenu);
    QWidget *previous = nullptr;
    for (const strip::Control &row : strip::kControls) {
        auto *widget = findChild<QWidget *>(row.name.toString());
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void CompareStrip::placeOnMap(int map)
{
    const std::size_t place = map >= 1 && map <= kMapCount ? std::size_t(map - 1) : 0;
    setGeometry(twipsRect(strip::kPlaces[place]));
}

void CompareStrip::showMoment(const QString &city, const QDateTime &wall, const QString &distance)
{
    m_city->setText(city);
    // What the user is typing, and why a text was not taken, stay until the moment moves.
    if (wall == m_shownWall) {
        if (!m_notTaken)
            m_distance->setText(distance);
        return;
    }
    m_shownWall = wall;
    m_notTaken = false;
    m_distance->setText(distance);
    m_date->setText(stripDateText(wall));
    m_time->setText(stripTimeText(wall));
    static constexpr char16_t kWeekdays[] = u"月火水木金土日";
    m_weekday->setText(u"(%1)"_s.arg(QChar(kWeekdays[wall.date().dayOfWeek() - 1])));
}

void CompareStrip::announce(const QString &sentence)
{
    // A change of the description is what a screen reader is told; made once per step.
    // A new description is an event of its own to the screen reader's bridge; the same
    // sentence again is none.
    if (accessibleDescription() != sentence)
        setAccessibleDescription(sentence);
}

void CompareStrip::showNotTaken(const QString &typed)
{
    const QString why = u"「%1」は日時として読めません"_s.arg(typed.trimmed());
    m_distance->setText(why);
    m_notTaken = true;
    announce(why);
}

QPushButton *CompareStrip::button(QStringView name) const
{
    for (QPushButton *b : m_buttons) {
        if (b && b->objectName() == name)
            return b;
    }
    return nullptr;
}

} // namespace orvanta
