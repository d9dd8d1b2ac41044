// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// A settings file of arbitrary bytes, as a hand edit, a crash or a broken disk may leave it.
// The store must open it without crashing, read every key the same in any letter case, and
// after one write leave a file from which a later run reads back exactly what this one holds.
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

QString g_scratch;
// Two config homes: the run under test, and a later run that gets only the first one's bytes on
// disk. In one process, stores of the same path could share what was never saved.
QString g_thisRun;
QString g_laterRun;

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    QString shown;
    for (QChar c : detail)
        shown += c.unicode() < 0x20
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    std::fprintf(stderr, "%s %s\n", what, shown.toUtf8().constData());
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

// Puts `bytes` where the store of a run with config home `home` looks, in a fresh folder (backups
// of broken files would otherwise pile up), and makes `home` the current one.
QString placeFile(const QString &home, const QByteArray &bytes)
{
    qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
    const QString path = SettingsStore::filePathFor(keys::application());
    if (!path.startsWith(home))
        fail("the store would leave the scratch folder:", path);
    QDir folder = QFileInfo(path).dir();
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("cannot write", path);
    return path;
}

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QByteArray scratch = (QDir::tempPath() + QStringLiteral("/orvanta-fuzz-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(scratch.data()))
        fail("cannot create a scratch folder");
    g_scratch = QString::fromLocal8Bit(scratch);
    g_thisRun = g_scratch + QStringLiteral("/this");
    g_laterRun = g_scratch + QStringLiteral("/later");
    std::atexit([] { QDir(g_scratch).removeRecursively(); });
    // The store warns about every broken file it sets aside; a million warnings would drown the
    // fuzzer's own output.
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16384)
        return 0;
    const QString path = placeFile(
        g_thisRun, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));

    // The value written is the input's last few bytes as text, with U+0000 left out: nobody
    // can type it, and a key file cannot hold it.
    const qsizetype tail = qMin<qsizetype>(qsizetype(size), 12);
    QString value = QString::fromUtf8(reinterpret_cast<const char *>(data) + size - tail, tail);
    value.remove(QChar(0));
    // Nor a form feed at its start: no key file can keep one (GLib drops whitespace at the start
    // of a value and has no escape for a form feed; tst_settings_store pins that limit).
    while (value.startsWith(u'\f'))
        value.remove(0, 1);

    SettingsStore store(keys::application());
    bool faulted = false;
    store.setFaultHandler([&](const QString &) { faulted = true; });
    std::vector<QString> seen = readAll(store);
    store.write(keys::time(), keys::clockZoneName(), value);
    if (faulted)
        fail("a write into the scratch folder failed");
    for (size_t i = 0; i < catalogue().size(); ++i) {
        if (catalogue()[i].name == keys::clockZoneName())
            seen[i] = value;
    }
    if (readAll(store) != seen)
        fail("a write changed another value, or does not read back:", value);

    // A write is on disk when it returns: a later run, given the file as it is now, reads every
    // value as this one does.
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly))
        fail("the store left no file:", path);
    placeFile(g_laterRun, saved.readAll());
    const SettingsStore later(keys::application());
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
