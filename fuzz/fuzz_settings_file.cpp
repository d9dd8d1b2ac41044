// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// A settings file of arbitrary bytes, as a hand edit, a crash or a broken disk may leave it.
// The store must open it without crashing, read every key the same in any letter case, and
// after one write leave a file from which a later run reads back exactly what this one holds.
// Against the input itself, read here line by line without the store: every entry of a file
// that was not set aside comes back with its key and value, in the store and in the saved file.
#include "settings_keys.h"
#include "settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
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

struct KnownKey
{
    QString section;
    QString name;
};

// Every key the program knows.
const std::vector<KnownKey> &catalogue()
{
    static const std::vector<KnownKey> all = [] {
        std::vector<KnownKey> known;
        for (const KeyRow &row : kKeyTable) {
            for (int member = 1; member <= row.count; ++member)
                known.push_back({row.sectionName(), row.name(member)});
        }
        return known;
    }();
    return all;
}

std::vector<QString> readAll(const SettingsStore &store)
{
    std::vector<QString> values;
    for (const KnownKey &key : catalogue()) {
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

// The key-file format's white space: what it skips at the start of a line and of a value, and
// at the end of a key. (Not the vertical tab.)
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

QByteArrayView trimStart(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    return text;
}

QByteArrayView trimEnd(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A value as the format spells it: \s \n \t \r \\ are escapes; a backslash before anything
// else, or at the very end, is a backslash.
QString decodeValue(QByteArrayView raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        switch (const char c = raw[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += '\\';
            out += c;
            break;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(out);
}

// The format's names: no brackets (a key's locale suffix aside, which no key of the program
// has) and no control characters. Lines with other names are no entries; the store keeps them
// as they stand, but may move them within their group.
bool isName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (c == '[' || c == ']' || (uchar(c) < 0x20) || c == 0x7f)
            return false;
    }
    return true;
}

// An "Encoding" in the file's first group, however often that group is opened, declares the
// file's encoding: any but UTF-8 makes the format refuse the whole file, so such a line is no
// entry (the store keeps it as a line it does not read). In any other group it is a key.
bool declaresOtherEncoding(QByteArrayView key, QByteArrayView value, bool firstGroup)
{
    return firstGroup && key == "Encoding" &&
           !(value.size() == 5 && qstrnicmp(value.data(), "UTF-8", 5) == 0);
}

// (group, key) -> value of every entry line, the last of a name winning as in any key file.
// Lines end at LF, CR LF, a CR alone, or CRs before a LF. What follows a header with a name
// the format refuses, or no header at all, is no entry.
using Entries = std::map<std::pair<QByteArray, QByteArray>, QString>;
Entries entriesOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    Entries entries;
    std::optional<QByteArray> group;
    std::optional<QByteArray> firstGroup;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView line = trimStart(bytes.sliced(start, end - start));
        // CRs before a LF end the line with it; CRs without one each end a line.
        qsizetype next = end;
        while (next < bytes.size() && bytes[next] == '\r')
            ++next;
        start = next < bytes.size() && bytes[next] == '\n' ? next + 1 : end + 1;

        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // After the closing bracket the format takes only spaces and tabs; a header
            // followed by a form feed, say, is refused with the entries under it.
            QByteArrayView header = line;
            while (!header.isEmpty() && (header.back() == ' ' || header.back() == '\t'))
                header.chop(1);
            const QByteArrayView name = header.sliced(1, std::max<qsizetype>(header.size() - 2, 0));
            group.reset();
            if (header.endsWith(']') && isName(name)) {
                group = name.toByteArray();
                if (!firstGroup)
                    firstGroup = group;
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView key = equals < 0 ? QByteArrayView() : trimEnd(line.first(equals));
        if (!group || !isName(key))
            continue;
        const QByteArrayView raw = trimStart(line.sliced(equals + 1));
        if (declaresOtherEncoding(key, raw, group == firstGroup))
            continue;
        entries[{*group, key.toByteArray()}] = decodeValue(raw);
    }
    return entries;
}

QString shown(const std::pair<QByteArray, QByteArray> &name, const QString &value)
{
    return QStringLiteral("[%1] %2 = \"%3\"")
        .arg(QString::fromUtf8(name.first), QString::fromUtf8(name.second), value);
}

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

    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    SettingsStore store(keys::application());
    bool faulted = false;
    store.setFaultHandler([&](const QString &) { faulted = true; });
    // Files that are no text at all are set aside whole; every other one is read.
    const bool read = store.backupPath().isEmpty() && !store.isReadOnlyRun();
    const Entries given = read ? entriesOf(input) : Entries();
    std::vector<QString> seen = readAll(store);
    // Each key of the program, spelled as the store writes it, reads as the input gives it.
    const auto checkCatalogue = [&given](const std::vector<QString> &values, const char *when) {
        for (size_t i = 0; i < catalogue().size(); ++i) {
            const auto name =
                std::pair{catalogue()[i].section.toUtf8(), catalogue()[i].name.toUtf8()};
            const auto entry = given.find(name);
            if (entry != given.end() && name.second != keys::clockZoneName().toUtf8() &&
                values[i] != entry->second)
                fail(when, shown(name, entry->second) + QStringLiteral(" read as \"") + values[i] +
                               QLatin1Char('"'));
        }
    };
    checkCatalogue(seen, "an entry of the file reads otherwise:");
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
    const QByteArray savedBytes = saved.readAll();
    placeFile(g_laterRun, savedBytes);
    // Every entry of the input, but the one written, is in the saved file as it was.
    const Entries kept = entriesOf(savedBytes);
    for (const auto &[name, value] : given) {
        if (name.first.toLower() == keys::time().toUtf8() &&
            name.second.toLower() == keys::clockZoneName().toUtf8())
            continue;
        const auto found = kept.find(name);
        if (found == kept.end())
            fail("a save lost the entry", shown(name, value));
        if (found->second != value)
            fail("a save changed the entry",
                 shown(name, value) + QStringLiteral(" -> \"") + found->second + QLatin1Char('"'));
    }
    const SettingsStore later(keys::application());
    if (!later.backupPath().isEmpty())
        fail("the store cannot read the file it wrote itself");
    const std::vector<QString> again = readAll(later);
    checkCatalogue(again, "after a save, an entry of the file reads otherwise:");
    for (size_t i = 0; i < again.size(); ++i) {
        if (again[i] != seen[i])
            fail("a value changed across a restart:", catalogue()[i].name + QStringLiteral(" \"") +
                                                          seen[i] + QStringLiteral("\" -> \"") +
                                                          again[i] + QLatin1Char('"'));
    }
    return 0;
}
