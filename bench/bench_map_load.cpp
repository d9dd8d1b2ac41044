// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What loading a map costs for a sound map and for each hostile file that may lie in its
// place, and what the main window pays to show the shipped map and to ask for it again: time per
// load (median of a batch) and resident memory before, at the peak during and after the loads. The
// peak is VmHWM after clearing it (writing 5 to clear_refs), so a header that made the decoder
// allocate its claimed 60000 x 60000 pixels would show here.

#include "map_picture_internal.h"
#include "sample_pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

qint64 statusKb(const QByteArray &field)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile f(u"/proc/self/clear_refs"_s);
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Row
{
    const char *name;
    QString kind; // file, dir, fifo
    QByteArray bytes;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QFile shipped(map_picture::path(1));
    const QByteArray map = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    if (!map_picture::load(map_picture::path(1))) {
        std::fprintf(stderr, "no shipped map at %s; build first\n",
                     qPrintable(map_picture::path(1)));
        return 1;
    }
    // The sound map last, so that its decoding does not raise the floor under the others.
    const std::vector<Row> rows = {
        {"empty", u"file"_s, {}},
        {"truncated (half)", u"file"_s, map.left(map.size() / 2)},
        {"not JPEG: text", u"file"_s, "not a picture\n"_ba},
        {"not JPEG: PNG", u"file"_s, png()},
        {"claims 60000 x 60000", u"file"_s, jpegClaiming(map, 60000, 60000)},
        {"claims 8000 x 8000", u"file"_s, jpegClaiming(map, 8000, 8000)},
        {"directory", u"dir"_s, {}},
        {"FIFO", u"fifo"_s, {}},
        {"shipped map 1, 865 x 500", u"file"_s, map},
    };

    std::printf("%-26s %8s %10s %10s %10s %10s\n", "map file", "loaded", "us/load", "RSS kB",
                "peak kB", "after kB");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString path = dir.filePath(u"map%1.jpg"_s.arg(i));
        if (row.kind == u"dir"_s) {
            QDir().mkdir(path);
        } else if (row.kind == u"fifo"_s) {
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        } else {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(row.bytes) != row.bytes.size())
                return 1;
        }

        const qint64 before = statusKb("VmRSS:");
        if (!resetPeak())
            std::fprintf(stderr, "cannot reset the peak; it covers the whole run\n");
        bool loaded = false;
        std::vector<double> times;
        for (int n = 0; n < 21; ++n) {
            QElapsedTimer timer;
            timer.start();
            loaded = map_picture::load(path).has_value();
            times.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        const qint64 peak = statusKb("VmHWM:");
        std::sort(times.begin(), times.end());
        std::printf("%-26s %8s %10.1f %10lld %10lld %10lld\n", row.name, loaded ? "yes" : "no",
                    times[times.size() / 2], before, peak, statusKb("VmRSS:"));
    }

    // What the main window pays for the shipped map 1: the first showing decodes it (at 1.5
    // the 2x picture is shrunk to the screen's pixels too); the restore's second asking for
    // the unchanged file reads and walks it but decodes nothing.
    std::printf("\n%-26s %10s %10s\n", "shipped map 1, window", "first us", "again us");
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        std::vector<double> first, again;
        for (int n = 0; n < 21; ++n) {
            map_picture::Loader loader;
            QElapsedTimer timer;
            timer.start();
            const bool shown = loader.loadIfChanged(map_picture::path(1), ratio).has_value();
            first.push_back(double(timer.nsecsElapsed()) / 1000.0);
            timer.restart();
            const bool decodedAgain = loader.loadIfChanged(map_picture::path(1), ratio).has_value();
            again.push_back(double(timer.nsecsElapsed()) / 1000.0);
            if (!shown || decodedAgain)
                return 1;
        }
        std::sort(first.begin(), first.end());
        std::sort(again.begin(), again.end());
        std::printf("%-26s %10.1f %10.1f\n", qPrintable(u"at %1x"_s.arg(ratio)),
                    first[first.size() / 2], again[again.size() / 2]);
    }
    return 0;
}
