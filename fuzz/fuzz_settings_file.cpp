// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// A settings file of arbitrary bytes, as a hand edit, a crash or a broken disk may leave it.
// The store must open it without crashing, read every key the same in any letter case, and
// after one write leave a file from which a later run reads back exactly what this one saw.
#include "settings_keys.h"
#include "settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace orvanta;

namespace {

QString g_configHome;

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

struct Key
{
    QString section;
    QString name;
};

// Every key the program knows.
const std::vector<Key> &catalogue()
{
    static const std::vector<Key> all = [] {
        std::vector<Key> keys{{keys::position(), keys::left()},
                              {keys::position(), keys::top()},
                              {keys::position(), keys::winState()}};
        for (int k = 1; k <= 9; ++k)
            keys.push_back({keys::time(), keys::slotChoice(k)});
        for (int n = 1; n <= 26; ++n)
            keys.push_back({keys::time(), keys::text(n)});
        for (int p = 1; p <= 3; ++p)
            keys.push_back({keys::time(), keys::popupChoice(p)});
        for (int n = 47; n <= 51; ++n)
            keys.push_back({keys::time(), keys::option(n)});
        return keys;
    }();
    return all;
}

std::vector<QString> readAll(const SettingsStore &store)
{
    std::vector<QString> values;
    for (const Key &key : catalogue()) {
        const QString value = store.read(key.section, key.name);
        // The program writes the window position with the application name in one letter
        // case and reads it in another; names of sections and keys are no different.
        if (store.read(key.section.toUpper(), key.name.toUpper()) != value)
            fail("letter case changes the value of", key.name);
        values.push_back(value);
    }
    return values;
}

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QByteArray scratch = (QDir::tempPath() + QStringLiteral("/orvanta-fuzz-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(scratch.data()))
        fail("cannot create a scratch folder");
    g_configHome = QString::fromLocal8Bit(scratch);
    setenv("XDG_CONFIG_HOME", scratch.constData(), 1);
    std::atexit([] { QDir(g_configHome).removeRecursively(); });
    // Broken files are reported once per run; a million of them would drown the fuzzer's own
    // output.
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16384)
        return 0;
    const QString path = SettingsStore::filePathFor(keys::application());
    if (!path.startsWith(g_configHome))
        fail("the store would leave the scratch folder:", path);
    // A fresh folder each time: backups of broken files would otherwise pile up.
    QDir folder = QFileInfo(path).dir();
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("cannot write", path);
    }

    // The value written is the input's last few bytes as text, with U+0000 left out: nobody
    // can type it, and a key file cannot hold it.
    const qsizetype tail = qMin<qsizetype>(qsizetype(size), 12);
    QString value = QString::fromUtf8(reinterpret_cast<const char *>(data) + size - tail, tail);
    value.remove(QChar(0));

    std::vector<QString> seen;
    {
        SettingsStore store(keys::application());
        bool faulted = false;
        store.setFaultHandler([&](const QString &) { faulted = true; });
        seen = readAll(store);
        store.write(keys::time(), keys::clockZoneName(), value);
        if (faulted)
            fail("a write into the scratch folder failed");
        if (store.read(keys::time(), keys::clockZoneName()) != value)
            fail("a written value does not read back:", value);
    }
    for (size_t i = 0; i < catalogue().size(); ++i) {
        if (catalogue()[i].name == keys::clockZoneName())
            seen[i] = value;
    }

    SettingsStore later(keys::application());
    if (!later.backupPath().isEmpty())
        fail("the store cannot read the file it wrote itself");
    const std::vector<QString> again = readAll(later);
    for (size_t i = 0; i < again.size(); ++i) {
        if (again[i] != seen[i])
            fail("a value changed across a restart:", catalogue()[i].name + QStringLiteral(" \"") +
                                                          seen[i] + QStringLiteral("\" -> \"") +
                                                          again[i] + QLatin1Char('"'));
    }
    return 0;
}
