// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include <functional>

namespace orvanta {

// The caption of an option button, standing to its right as a label of its own because the
// button is only as wide as its circle. As designed it takes no click. When the user's choice
// says so (asked at each press, so that a hand edit holds at once), it is part of its option,
// as a radio button's own text is: a click on it is a click on the option, which takes the
// focus as for a click on its circle, and the focus frame goes round the caption while the
// option has the focus. The pointer stays the arrow that the circle shows.
class OptionCaption final : public QLabel
{
    Q_OBJECT

public:
    OptionCaption(const QString &text, QWidget *parent);

    void setOption(QAbstractButton *option, std::function<bool()> takesClicks);
    QAbstractButton *option() const { return m_option; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesClicks() const { return m_option && m_takesClicks && m_takesClicks(); }

    QPointer<QAbstractButton> m_option;
    std::function<bool()> m_takesClicks;
    bool m_pressed = false;
};

} // namespace orvanta
