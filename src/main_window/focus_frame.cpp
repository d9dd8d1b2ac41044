// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "focus_frame.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace orvanta {

namespace {

class FocusFrames final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QLineEdit *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The frame lies along the edges, which a box repaints only in part otherwise.
            box->update();
            return false;
        case QEvent::Paint:
            if (!box->hasFocus())
                return false;
            // The box paints first, then the frame goes on top, inside the same paint.
            static_cast<QObject *>(box)->event(event);
            paintFrame(box);
            return true;
        default:
            return false;
        }
    }

private:
    static void paintFrame(QLineEdit *box)
    {
        QPainter painter(box);
        QStyleOptionFocusRect option;
        option.initFrom(box);
        option.backgroundColor = box->palette().color(QPalette::Base);
        box->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, box);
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
