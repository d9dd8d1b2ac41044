// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "focus_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QScopedValueRollback>

namespace orvanta {

namespace {

class FocusFrames final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A widget, not yet a text box: the filter also sees the events of a box being destroyed.
        auto *box = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The frame lies along the edges, which a box repaints only in part otherwise.
            box->update();
            return false;
        case QEvent::Paint: {
            if (m_delivering || !box->hasFocus())
                return false;
            // The box paints first, with every other filter it has, then the frame goes on
            // top, inside the same paint.
            const QScopedValueRollback delivering(m_delivering, true);
            QCoreApplication::sendEvent(box, event);
            paintFrame(box);
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool m_delivering = false;

    static void paintFrame(QWidget *box)
    {
        // As the style marks a focused text box: its edge in the highlight colour. Shown once
        // the keyboard has moved the focus, as the style's other focus marks are, so that the
        // first focus does not mark a city for a user of the mouse.
        if (!box->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        QPainter painter(box);
        // One pixel wide at every scale, and whole: a line on the edge itself is half clipped.
        painter.setPen(QPen(box->palette().color(QPalette::Highlight), 1));
        painter.drawRect(QRectF(box->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

void drawFocusFrames(QWidget *window)
{
    auto *frames = new FocusFrames(window);
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        box->installEventFilter(frames);
}

} // namespace orvanta
