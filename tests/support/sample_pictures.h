// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Picture files for the map tests: a sound JPEG, the same with a lying frame header, and a
// picture of another format.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtGlobal>

namespace orvanta::testing {

// A sky-blue picture with a yellow ellipse: enough detail that a cut-off copy really is
// missing scan data, and a centre colour that shows it was decoded. `sea` tells maps apart.
inline QByteArray goodJpeg(QSize size = QSize(120, 80), QColor sea = QColor(135, 206, 250))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(sea);
    QPainter p(&image);
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(
        QRect(QPoint(), size)
            .adjusted(size.width() / 12, size.height() / 8, -size.width() / 4, -size.height() / 4));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// `jpeg` with its frame header claiming width x height, the scan data unchanged.
inline QByteArray jpegClaiming(QByteArray jpeg, int width, int height)
{
    qsizetype i = 2;
    while (i + 9 < jpeg.size() && quint8(jpeg[i]) == 0xFF) {
        const quint8 marker = quint8(jpeg[i + 1]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
        i += 2 + (quint8(jpeg[i + 2]) << 8 | quint8(jpeg[i + 3]));
    }
    qFatal("no frame header in the test picture");
}

inline QByteArray jpegClaiming(int width, int height)
{
    return jpegClaiming(goodJpeg(), width, height);
}

inline QByteArray png()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace orvanta::testing
