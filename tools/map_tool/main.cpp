// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Draws the program's four map pictures from the vendored land outlines:
//     orvanta_map_tool <land.json> <label font file> <output folder>
// writes map1.jpg .. map4.jpg into the folder, and map1@2x.jpg .. map4@2x.jpg at twice the
// size for screens of twice the density; the hour labels of maps 3 and 4 in the given face.

#include "land.h"
#include "world_map.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // A build step: it draws text but never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr,
                     "usage: orvanta_map_tool <land.json> <label font file> <output folder>\n");
        return 2;
    }

    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const std::optional<QList<orvanta::maps::Ring>> land =
        orvanta::maps::readLand(source.readAll());
    if (!land) {
        std::fprintf(stderr, "%s holds no land outlines\n", qPrintable(args[1]));
        return 1;
    }

    const QRawFont labelFace = orvanta::maps::labelFace(args[2]);
    if (!labelFace.isValid()) {
        std::fprintf(stderr, "%s holds no font\n", qPrintable(args[2]));
        return 1;
    }

    const QDir folder(args[3]);
    for (std::size_t m = 1; m <= orvanta::maps::kMaps.size(); ++m) {
        for (const auto &[scale, name] : {std::pair{1, u"map%1.jpg"_s}, {2, u"map%1@2x.jpg"_s}}) {
            const QString path = folder.filePath(name.arg(m));
            QImageWriter writer(path, "jpeg");
            // High quality keeps the thin coastlines and meridians from blurring.
            writer.setQuality(95);
            writer.setOptimizedWrite(true);
            if (!writer.write(
                    orvanta::maps::drawMap(*land, orvanta::maps::kMaps[m - 1], labelFace, scale))) {
                std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                             qPrintable(writer.errorString()));
                return 1;
            }
        }
    }
    return 0;
}
