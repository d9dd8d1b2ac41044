// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "option_caption.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace orvanta {

OptionCaption::OptionCaption(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void OptionCaption::setOption(QAbstractButton *option, std::function<bool()> takesClicks)
{
    if (m_option)
        m_option->removeEventFilter(this);
    m_option = option;
    m_takesClicks = std::move(takesClicks);
    if (m_option)
        m_option->installEventFilter(this);
}

// As the button takes a click on its circle: pressed on the press, drawn up again while the
// pointer is off the caption, clicked on a release over it.
void OptionCaption::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !takesClicks() || !m_option->isEnabled()) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    if (m_option->focusPolicy() & Qt::ClickFocus)
        m_option->setFocus(Qt::MouseFocusReason);
    m_option->setDown(true);
    event->accept();
}

void OptionCaption::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_option) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    const bool over = rect().contains(event->position().toPoint());
    if (m_option->isDown() != over)
        m_option->setDown(over);
    event->accept();
}

void OptionCaption::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    if (!m_option)
        return;
    m_option->setDown(false);
    // click() runs the option's operation as the user's click does, also when it is already
    // selected.
    if (rect().contains(event->position().toPoint()))
        m_option->click();
}

void OptionCaption::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_option || !m_option->hasFocus() || !takesClicks())
        return;
    // The style's own focus frame, from the option's state: shown when the style shows one on
    // the option (most only once the keyboard has moved the focus).
    QStyleOptionFocusRect frame;
    frame.initFrom(m_option);
    const QRect text = style()->itemTextRect(fontMetrics(), contentsRect(), int(alignment()),
                                             isEnabled(), this->text());
    frame.rect = text.adjusted(-2, 0, 2, 0) & rect();
    frame.backgroundColor = palette().color(backgroundRole());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

bool OptionCaption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_option &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QLabel::eventFilter(watched, event);
}

} // namespace orvanta
