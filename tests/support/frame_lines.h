// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// How a captioned frame is drawn, read from its pixels: the top line runs through the middle
// of the caption, and every row of the frame lies wholly below it.

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace orvanta::testing {

// What is wrong with the frame's lines, or the empty text.
inline QString frameLineFault(QGroupBox *box)
{
    using namespace Qt::StringLiterals;
    const qreal ratio = box->devicePixelRatioF();
    // The frame alone, without its rows.
    QImage image(box->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(box->palette().color(QPalette::Window));
    box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Inside the frame, away from every line (its rows are not drawn).
    const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
    const auto ink = [&](int x, int y) { return image.pixel(x, y) != background; };

    // The top line, seen to the right of any caption.
    const int x = image.width() * 7 / 8;
    int line = 0;
    while (line < image.height() && !ink(x, line))
        ++line;
    if (line >= image.height() / 4)
        return u"no line near the top, first at %1"_s.arg(line);
    int lineEnd = line;
    while (lineEnd < image.height() && ink(x, lineEnd))
        ++lineEnd;

    if (!box->title().isEmpty()) {
        // The caption's columns: what is drawn above the line. The caption has ink below the
        // line as well, and the line does not run through it.
        int above = 0, below = 0, crossing = 0;
        for (int cx = 0; cx < x; ++cx) {
            bool captionColumn = false;
            for (int y = 0; y < line; ++y)
                captionColumn = captionColumn || ink(cx, y);
            if (!captionColumn)
                continue;
            ++above;
            for (int y = lineEnd; y < lineEnd + image.height() / 8; ++y) {
                if (ink(cx, y)) {
                    ++below;
                    break;
                }
            }
        }
        if (above == 0 || below == 0)
            return u"line at %1: caption columns %2, with ink below %3"_s.arg(line).arg(above).arg(
                below);
        for (int cx = int(8 * ratio); cx < int(14 * ratio); ++cx)
            crossing += ink(cx, line) && ink(cx, lineEnd - 1) ? 1 : 0;
        if (crossing >= int(6 * ratio))
            return u"the line runs across the caption"_s;
    }

    // Every row's circle and text lie wholly below the line.
    const qreal lineBottom = lineEnd / ratio;
    for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        QRect drawn = child->geometry();
        if (auto *option = qobject_cast<QRadioButton *>(child)) {
            QStyleOptionButton style;
            style.initFrom(option);
            drawn = option->style()
                        ->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option)
                        .translated(option->pos());
        }
        // A label with a background of its own laid across the line is a caption of its own
        // (the computer clock's offset on the clock-zone frame) and breaks the line as one.
        if (qobject_cast<QLabel *>(child) && child->autoFillBackground() &&
            drawn.top() <= line / ratio && drawn.bottom() >= lineBottom)
            continue;
        if (drawn.top() < lineBottom)
            return u"%1 at %2, the line down to %3"_s.arg(child->objectName())
                .arg(drawn.top())
                .arg(lineBottom);
    }
    return {};
}

} // namespace orvanta::testing
