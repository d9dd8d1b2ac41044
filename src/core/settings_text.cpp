// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings_text.h"

#include <QStringConverter>

#include <glib.h>

namespace orvanta::settings_text {

namespace {

// The first line of every file this store writes: dropped when read, written again by each
// save. A file without it is read as a plain key file.
constexpr QByteArrayView FormatLine = "# orva settings, key-file format";

// Marks a line that the key-file parser would refuse (a ';' comment, a line that is no
// entry) and that is therefore carried through as a comment, so that it can be written back
// exactly as it stood.
constexpr QByteArrayView CarriedLine = "#\x01";

// UTF-8 through and through, with no NUL: a sequence cut short at the end of the file counts
// as damage too, or the next save would carry it and the start after would set the file aside.
bool isText(QByteArrayView bytes)
{
    return g_utf8_validate_len(bytes.data(), gsize(bytes.size()), nullptr);
}

bool parsesAlone(const QByteArray &text)
{
    GKeyFile *probe = g_key_file_new();
    const bool ok = g_key_file_load_from_data(probe, text.constData(), gsize(text.size()),
                                              G_KEY_FILE_NONE, nullptr);
    g_key_file_free(probe);
    return ok;
}

// White space as the key-file parser has it: a vertical tab is none.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// A line without the white space that the parser skips around it.
QByteArrayView trimmedAsTheParser(QByteArrayView line)
{
    while (!line.isEmpty() && isSpace(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isSpace(line.back()))
        line.chop(1);
    return line;
}

bool isPlainNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// A parser of its own for every line would make a file of many lines slow to read (and a
// hostile one freeze the window). The lines that this program writes, and most that a hand
// writes, are plainly what the key-file format says they are: a name of the letters, digits and
// '-' that the format names, then '=' or a closing ']'. Only the rest are put to the parser.
enum class Verdict { Accepted, Refused, AskTheParser };

Verdict entryVerdict(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    const qsizetype equals = line.indexOf('=', i);
    // Neither a comment nor a group header (the caller took those), nor an entry.
    if (equals < 0 || equals == i)
        return Verdict::Refused;
    const qsizetype nameStart = i;
    while (i < line.size() && isPlainNameChar(line[i]))
        ++i;
    const qsizetype nameEnd = i;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    // "Encoding" means something to the parser in a file's first group.
    if (i != equals || nameEnd == nameStart ||
        line.sliced(nameStart, nameEnd - nameStart) == QByteArrayView("Encoding"))
        return Verdict::AskTheParser;
    return Verdict::Accepted;
}

Verdict headerVerdict(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    if (i == line.size() || line[i] != '[')
        return Verdict::AskTheParser;
    const qsizetype nameStart = ++i;
    while (i < line.size() && (isPlainNameChar(line[i]) || line[i] == '_'))
        ++i;
    if (i == nameStart || i == line.size() || line[i] != ']')
        return Verdict::AskTheParser;
    // The parser allows blanks and tabs after the ']', nothing else.
    for (++i; i < line.size(); ++i) {
        if (line[i] != ' ' && line[i] != '\t')
            return Verdict::AskTheParser;
    }
    return Verdict::Accepted;
}

// The key-file parser refuses a whole file for one line it does not understand. Such lines,
// with the entries under a group header it refuses, are carried as comments instead, so
// that the rest of the file still loads and nothing of it is lost at the next save.
QByteArray carryUnknownLines(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    bool inGroup = false;
    // The parser refuses an encoding other than UTF-8 only in the file's first group, however
    // often that group is opened again; elsewhere "Encoding" is a key like any other.
    std::optional<QByteArray> firstGroup;
    bool inFirstGroup = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;

        const QByteArrayView trimmed = trimmedAsTheParser(line);
        bool ok = true;
        if (line.startsWith(CarriedLine)) {
            // A hand-written comment that happens to begin with the marker: carried too, or
            // the next save would take the marker off and bring the rest of it to life.
            ok = false;
        } else if (trimmed.isEmpty() || trimmed.startsWith('#')) {
            ok = true;
        } else if (trimmed.startsWith('[')) {
            const Verdict verdict = headerVerdict(line);
            ok = verdict == Verdict::Accepted ||
                 (verdict == Verdict::AskTheParser && parsesAlone(line.toByteArray() + '\n'));
            inGroup = ok;
            if (ok) {
                // A header the parser takes has only blanks after its one ']'.
                const qsizetype open = line.indexOf('[');
                const QByteArray name =
                    line.sliced(open + 1, line.lastIndexOf(']') - open - 1).toByteArray();
                if (!firstGroup)
                    firstGroup = name;
                inFirstGroup = name == *firstGroup;
            }
        } else if (inGroup) {
            const Verdict verdict = entryVerdict(line);
            const QByteArray groups = inFirstGroup ? "[g]\n" : "[f]\n[g]\n";
            ok = verdict == Verdict::Accepted || (verdict == Verdict::AskTheParser &&
                                                  parsesAlone(groups + line.toByteArray() + '\n'));
        } else {
            ok = false;
        }
        if (!ok)
            out += CarriedLine;
        out += line;
        out += '\n';
    }
    return out;
}

// Carried lines go back as they stood. A refused group header and what follows it stay last
// in their group: an entry that the key-file parser put after them, such as one written in
// this run, would otherwise fall under that header at the next start and be lost.
QByteArray restoreCarriedLines(QByteArrayView text)
{
    QByteArray out;
    QByteArray deferred;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size() - 1;
        const QByteArrayView line = text.sliced(start, end + 1 - start);
        start = end + 1;

        const QByteArrayView trimmed = trimmedAsTheParser(line);
        if (line.startsWith(CarriedLine)) {
            const QByteArrayView content = line.sliced(CarriedLine.size());
            if (!deferred.isEmpty() || trimmedAsTheParser(content).startsWith('['))
                deferred += content;
            else
                out += content;
        } else if (trimmed.startsWith('[')) {
            out += deferred;
            deferred.clear();
            out += line;
        } else if (!deferred.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith('#'))) {
            deferred += line;
        } else {
            out += line;
        }
    }
    out += deferred;
    return out;
}

} // namespace

std::optional<QByteArray> parserText(QByteArrayView fileBytes)
{
    QByteArrayView text = fileBytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (!isText(text))
        return std::nullopt;
    const QByteArray normalised = withNewlines(text);
    QByteArrayView lines(normalised);
    const qsizetype firstEnd = lines.indexOf('\n');
    const QByteArrayView first = firstEnd < 0 ? lines : lines.first(firstEnd);
    // Each save writes the format line again; one that an editor gave a trailing space is
    // still that line, not a comment to keep below the new one.
    if (first.toByteArray().trimmed() == FormatLine.toByteArray())
        lines = firstEnd < 0 ? QByteArrayView() : lines.sliced(firstEnd + 1);
    return carryUnknownLines(lines);
}

QByteArray fileText(QByteArrayView parserOutput)
{
    return FormatLine.toByteArray() + '\n' + restoreCarriedLines(parserOutput);
}

// CR LF, a CR alone and stray CRs before a LF all end a line, whatever editor or system wrote
// the file; a CR is never part of a value.
QByteArray withNewlines(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype cr = text.indexOf('\r', i);
        if (cr < 0) {
            out += text.sliced(i);
            break;
        }
        out += text.sliced(i, cr - i);
        // The whole run at once: looking ahead from each of its CRs would cost the square
        // of its length.
        qsizetype next = cr;
        while (next < text.size() && text[next] == '\r')
            ++next;
        if (next < text.size() && text[next] == '\n') {
            out += '\n';
            ++next;
        } else {
            out.append(next - cr, '\n');
        }
        i = next;
    }
    return out;
}

// Spaces at either end are escaped, not only the leading ones that GLib escapes, so that no
// editor that trims lines can change the value.
QByteArray escapedValue(const QString &value)
{
    qsizetype first = 0;
    while (first < value.size() && value.at(first) == u' ')
        ++first;
    qsizetype last = value.size();
    while (last > first && value.at(last - 1) == u' ')
        --last;
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u' ' && (i < first || i >= last))
            escaped += u"\\s";
        else if (c == u'\\')
            escaped += u"\\\\";
        else if (c == u'\n')
            escaped += u"\\n";
        else if (c == u'\r')
            escaped += u"\\r";
        else if (c == u'\t')
            escaped += u"\\t";
        else
            escaped += c;
    }
    return escaped.toUtf8();
}

// GLib keeps a hand-written backslash that starts no escape, but drops one at the very end of
// the value (and, after a bad escape, warns about its own error handling): that one is taken
// off before GLib decodes the rest and put back after, so that "東京\" reads as typed.
QString decodedValue(QByteArrayView spelled)
{
    QByteArray raw = spelled.toByteArray();
    qsizetype backslashes = 0;
    while (backslashes < raw.size() && raw[raw.size() - 1 - backslashes] == '\\')
        ++backslashes;
    const bool trailing = backslashes % 2 == 1;
    if (trailing)
        raw.chop(1);
    QString value;
    // Every escape begins with a backslash; a value without one stands for itself, and a
    // file of many keys is not decoded through a key file of its own per value.
    if (!raw.contains('\\')) {
        value = utf8Text(raw);
    } else {
        GKeyFile *scratch = g_key_file_new();
        g_key_file_set_value(scratch, "v", "v", raw.constData());
        gchar *text = g_key_file_get_string(scratch, "v", "v", nullptr);
        value = utf8Text(text ? QByteArrayView(text) : QByteArrayView(raw));
        g_free(text);
        g_key_file_free(scratch);
    }
    if (trailing)
        value += u'\\';
    return value;
}

// QString::fromUtf8 drops a byte-order mark at the start, which in a name or a value is a
// character the user's text began with.
QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

} // namespace orvanta::settings_text
