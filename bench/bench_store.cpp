// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What the settings file costs at start and per click, for a typical file, for the largest
// file the store still reads, and for one over that limit (refused without being read): time
// of opening the store and of a write that changes a value (median of a batch), and the peak
// resident memory of the whole run. Then the re-read that every tick makes once another hand
// has changed the file, for files of the read limit in every shape that once made reading slow:
// the worst and the median of a batch, each on the UI thread as the tick runs it.
//
//   bench_store [bytes]   the re-read rows for files of `bytes` instead of the read limit

#include "settings_keys.h"
#include "settings_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using orvanta::SettingsStore;

namespace {

// Repeats `line(n)` for n = 0, 1, ... after `head` until the text is `bytes` long.
QByteArray filled(qint64 bytes, const QByteArray &head, const std::function<QByteArray(int)> &line)
{
    QByteArray text = head;
    for (int n = 0;; ++n) {
        const QByteArray next = line(n);
        if (text.size() + next.size() > bytes)
            break;
        text += next;
    }
    return text;
}

QByteArray fileOfKeys(qint64 bytes)
{
    return filled(bytes - 24, "# orva settings, key-file format\n[time]\n",
                  [](int n) { return "key" + QByteArray::number(n) + "=1\n"; });
}

double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / 1e6;
}

double worstMs(const std::vector<qint64> &ns)
{
    return double(*std::max_element(ns.begin(), ns.end())) / 1e6;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    // The refused file is reported on every open; the figures are what this prints.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString path = SettingsStore::filePathFor(orvanta::keys::application());
    QDir().mkpath(QFileInfo(path).path());

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"typical (46 keys)", fileOfKeys(1500)},
        {"at the saved limit", fileOfKeys(SettingsStore::MaxSavedSize)},
        {"17.6 MB, over the limit", fileOfKeys(17600000)},
    };
    for (const Case &c : cases) {
        std::vector<qint64> starts, writes;
        for (int round = 0; round < 7; ++round) {
            if (!writeFile(path, c.bytes))
                return 1;
            QElapsedTimer timer;
            timer.start();
            SettingsStore store(orvanta::keys::application());
            starts.push_back(timer.nsecsElapsed());
            timer.restart();
            store.write(orvanta::keys::time(), orvanta::keys::slotChoice(1),
                        QString::number(round));
            writes.push_back(timer.nsecsElapsed());
        }
        std::printf("%-26s %9lld bytes: start %8.2f ms, write %8.2f ms\n", c.name,
                    qlonglong(c.bytes.size()), medianMs(starts), medianMs(writes));
    }

    const qint64 size = argc > 1 ? std::atoll(argv[1]) : SettingsStore::MaxReadSize;
    const QByteArray head = "[time]\ntiiki1=1\n";
    const Case shapes[] = {
        {"one run of CRs", head + QByteArray(size - head.size(), '\r')},
        {"short keys, CR LF",
         filled(size, "[time]\r\n", [](int n) { return "k" + QByteArray::number(n) + "=1\r\n"; })},
        {"short keys, mixed ends",
         filled(size, "[time]\n",
                [](int n) {
                    static const char *const ends[] = {"\r", "\r\n", "\n", "\r\r\n"};
                    return "k" + QByteArray::number(n) + "=1" + ends[n % 4];
                })},
        {"NULs", head + QByteArray(size - head.size(), '\0')},
        {"short keys",
         filled(size, "[time]\n", [](int n) { return "k" + QByteArray::number(n) + "=1\n"; })},
        {"short sections",
         filled(size, QByteArray(), [](int n) { return "[s" + QByteArray::number(n) + "]\n"; })},
        {"blank lines", head + QByteArray(size - head.size(), '\n')},
        {"keys the parser is asked about",
         filled(size, "[time]\n", [](int n) { return "é" + QByteArray::number(n) + "=1\n"; })},
        {"lines that are no entry",
         filled(size, "[time]\n", [](int n) { return "x" + QByteArray::number(n) + "\n"; })},
    };
    std::printf("\nre-read after another hand changed the file, %lld bytes:\n", qlonglong(size));
    for (const Case &c : shapes) {
        const QString next = path + u".next"_qs;
        if (!writeFile(path, c.bytes))
            return 1;
        QElapsedTimer timer;
        timer.start();
        SettingsStore store(orvanta::keys::application());
        const qint64 start = timer.nsecsElapsed();
        std::vector<qint64> rereads;
        for (int round = 0; round < 15; ++round) {
            // A new file in its place, as an editor or another copy saves it (a file that is
            // not text was moved aside at start).
            QFile::remove(path);
            if (!writeFile(next, c.bytes) || !QFile::rename(next, path))
                return 1;
            timer.restart();
            store.takeInChanges();
            rereads.push_back(timer.nsecsElapsed());
        }
        std::printf("%-32s %9lld bytes: start %7.2f ms, re-read median %7.2f ms, worst %7.2f ms\n",
                    c.name, qlonglong(c.bytes.size()), double(start) / 1e6, medianMs(rereads),
                    worstMs(rereads));
    }

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the run: %ld kB\n", usage.ru_maxrss);
    return 0;
}
