// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What the settings file costs at start and per click, for a typical file, for the largest
// file the store still reads, and for one over that limit (refused without being read): time
// of opening the store and of a write that changes a value (median of a batch), and the peak
// resident memory of the whole run.

#include "settings_keys.h"
#include "settings_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using orvanta::SettingsStore;

namespace {

QByteArray fileOfKeys(qint64 bytes)
{
    QByteArray text = "# orva settings, key-file format\n[time]\n";
    for (int n = 0; text.size() < bytes - 24; ++n)
        text += "key" + QByteArray::number(n) + "=1\n";
    return text;
}

double medianMs(std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / 1e6;
}

} // namespace

int main()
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
        {"at the limit", fileOfKeys(SettingsStore::MaxSavedSize)},
        {"17.6 MB, over the limit", fileOfKeys(17600000)},
    };
    for (const Case &c : cases) {
        std::vector<qint64> starts, writes;
        for (int round = 0; round < 7; ++round) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(c.bytes) != c.bytes.size())
                return 1;
            file.close();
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
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the run: %ld kB\n", usage.ru_maxrss);
    return 0;
}
