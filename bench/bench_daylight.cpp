// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What the night shade costs to draw: the first drawing of a whole map (a start, a change of
// map) and the minute's step, which moves the twilight by about a pixel. Median of batches,
// microseconds per drawing, at 1x and 2x. The minute's step is what the idle figures pay once
// a minute.

#include "daylight_shade.h"
#include "sun.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvanta;

namespace {

const QDateTime kStart(QDate(2024, 12, 21), QTime(6, 30), Qt::UTC);

double medianMicroseconds(const std::function<void(int)> &draw, int batch, int rounds)
{
    std::vector<double> runs;
    int step = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < batch; ++i)
            draw(++step);
        runs.push_back(double(timer.nsecsElapsed()) / batch / 1000.0);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("| Picture | whole map, first drawing (µs) | minute's step (µs) |\n");
    std::printf("| --- | ---: | ---: |\n");
    for (const QSize size : {QSize(865, 500), QSize(1730, 1000)}) {
        QImage shade(size, QImage::Format_ARGB32_Premultiplied);
        // A fresh picture each time, so that every pixel is drawn.
        const double first = medianMicroseconds(
            [&](int step) {
                shade.fill(Qt::white);
                drawNightShade(shade, 150.0, sun::subsolarPoint(kStart.addSecs(60 * step)));
            },
            10, 11);
        drawNightShade(shade, 150.0, sun::subsolarPoint(kStart));
        const double minute = medianMicroseconds(
            [&](int step) {
                drawNightShade(shade, 150.0, sun::subsolarPoint(kStart.addSecs(60 * step)));
            },
            10, 11);
        std::printf("| %d × %d | %.0f | %.0f |\n", size.width(), size.height(), first, minute);
    }
    return 0;
}
