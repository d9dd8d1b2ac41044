// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringConverter>

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace orvanta {

namespace {

// The first line of every file this store writes. Files without it were written by the
// earlier INI store, whose quoting and escapes differ, and are read by its rules.
constexpr QByteArrayView FormatLine = "# orva settings, key-file format";

// Marks a line that the key-file parser would refuse (a ';' comment, a line that is no
// entry) and that is therefore carried through as a comment, so that it can be written back
// exactly as it stood.
constexpr QByteArrayView CarriedLine = "#\x01";

// Names the settings file, and the folder as well when the folder is what refuses.
QString saveFaultMessage(const QString &file, const QString &where, const QString &reason)
{
    const QString cause =
        where == file ? reason : u"%1: %2"_s.arg(QDir::toNativeSeparators(where), reason);
    return u"設定を保存できません: %1\n%2"_s.arg(QDir::toNativeSeparators(file), cause);
}

QString errnoText(int code)
{
    return QString::fromUtf8(g_strerror(code));
}

// GLib turns errno into a GFileError; the user is told the system's own words for it.
QString fileErrorReason(const GError *error, int *errnoOut)
{
    static const std::pair<int, int> codes[] = {
        {G_FILE_ERROR_EXIST, EEXIST}, {G_FILE_ERROR_ISDIR, EISDIR},
        {G_FILE_ERROR_ACCES, EACCES}, {G_FILE_ERROR_NAMETOOLONG, ENAMETOOLONG},
        {G_FILE_ERROR_NOENT, ENOENT}, {G_FILE_ERROR_NOTDIR, ENOTDIR},
        {G_FILE_ERROR_NXIO, ENXIO},   {G_FILE_ERROR_NODEV, ENODEV},
        {G_FILE_ERROR_ROFS, EROFS},   {G_FILE_ERROR_TXTBSY, ETXTBSY},
        {G_FILE_ERROR_FAULT, EFAULT}, {G_FILE_ERROR_LOOP, ELOOP},
        {G_FILE_ERROR_NOSPC, ENOSPC}, {G_FILE_ERROR_NOMEM, ENOMEM},
        {G_FILE_ERROR_MFILE, EMFILE}, {G_FILE_ERROR_NFILE, ENFILE},
        {G_FILE_ERROR_BADF, EBADF},   {G_FILE_ERROR_INVAL, EINVAL},
        {G_FILE_ERROR_PIPE, EPIPE},   {G_FILE_ERROR_AGAIN, EAGAIN},
        {G_FILE_ERROR_INTR, EINTR},   {G_FILE_ERROR_IO, EIO},
        {G_FILE_ERROR_PERM, EPERM},   {G_FILE_ERROR_NOSYS, ENOSYS},
    };
    *errnoOut = 0;
    if (error->domain == G_FILE_ERROR) {
        for (const auto &[fileError, code] : codes) {
            if (error->code == fileError) {
                *errnoOut = code;
                return errnoText(code);
            }
        }
    }
    // Errors without a GFileError of their own (a file too large, a quota) end GLib's
    // message with the system's text.
    const QString message = QString::fromUtf8(error->message);
    const qsizetype colon = message.lastIndexOf(u": "_s);
    return colon < 0 ? message : message.mid(colon + 2);
}

// By the effective user, the one whose rights the save will run with.
bool writableByUs(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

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

// The key-file parser refuses a whole file for one line it does not understand. Such lines,
// with the entries under a group header it refuses, are carried as comments instead, so
// that the rest of the file still loads and nothing of it is lost at the next save.
QByteArray carryUnknownLines(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    bool inGroup = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.sliced(start, end - start).toByteArray();
        start = end + 1;

        const QByteArray trimmed = line.trimmed();
        bool ok = true;
        if (line.startsWith(CarriedLine)) {
            // A hand-written comment that happens to begin with the marker: carried too, or
            // the next save would take the marker off and bring the rest of it to life.
            ok = false;
        } else if (trimmed.isEmpty() || trimmed.startsWith('#')) {
            ok = true;
        } else if (trimmed.startsWith('[')) {
            ok = parsesAlone(line + '\n');
            inGroup = ok;
        } else {
            ok = inGroup && parsesAlone("[g]\n" + line + '\n');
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

        const QByteArray trimmed = line.toByteArray().trimmed();
        if (line.startsWith(CarriedLine)) {
            const QByteArrayView content = line.sliced(CarriedLine.size());
            if (!deferred.isEmpty() || content.trimmed().startsWith('['))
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

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = (u >= u'0' && u <= u'9')   ? u - u'0'
                      : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                      : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                                                 : 99;
    return value < base ? value : -1;
}

// The earlier INI store's value syntax: double quotes protect spaces and punctuation, C-like
// backslash escapes, and a leading '@' that marks a typed value ("@@" is a literal '@').
// Spaces outside quotes at either end are no part of the value. A hand-edited comma stays a
// comma and a backslash that starts no escape stays a backslash.
QString legacyText(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    qsizetype protectedUntil = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == u'"') {
            quoted = !quoted;
            protectedUntil = out.size();
            continue;
        }
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            if (quoted)
                protectedUntil = out.size();
            continue;
        }
        const QChar e = raw.at(++i);
        static constexpr std::pair<char16_t, char16_t> simple[] = {
            {u'a', u'\a'},  {u'b', u'\b'}, {u'f', u'\f'}, {u'n', u'\n'},  {u'r', u'\r'},
            {u't', u'\t'},  {u'v', u'\v'}, {u'"', u'"'},  {u'\'', u'\''}, {u'?', u'?'},
            {u'\\', u'\\'}, {u';', u';'},  {u',', u','},  {u's', u' '},
        };
        bool done = false;
        for (const auto &[letter, meaning] : simple) {
            if (e == letter) {
                out += QChar(meaning);
                done = true;
                break;
            }
        }
        if (!done) {
            const int base = e == u'x' ? 16 : (e >= u'0' && e <= u'7') ? 8 : 0;
            qsizetype j = e == u'x' ? i + 1 : i;
            char32_t code = 0;
            const qsizetype first = j;
            while (base && j < raw.size() && digitValue(raw.at(j), base) >= 0)
                code = code * base + char32_t(digitValue(raw.at(j++), base));
            if (base && j > first) {
                out += QString::fromUcs4(&code, 1);
                i = j - 1;
            } else {
                out += u'\\';
                out += e;
            }
        }
        protectedUntil = out.size();
    }
    qsizetype end = out.size();
    while (end > protectedUntil && out.at(end - 1).isSpace())
        --end;
    out.truncate(end);

    if (out.startsWith(u"@@"))
        return out.mid(1);
    if (out == u"@Invalid()")
        return QString();
    for (const QStringView typed : {u"@String(", u"@ByteArray("}) {
        if (out.startsWith(typed) && out.endsWith(u')'))
            return out.mid(typed.size(), out.size() - typed.size() - 1);
    }
    return out;
}

// A stored text exactly as its bytes spell it: QString::fromUtf8 drops a byte-order mark at
// the start, which in a value is a character the user's text began with.
QString utf8Text(const char *bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes));
}

QString valueText(GKeyFile *file, const char *group, const char *key)
{
    if (gchar *text = g_key_file_get_string(file, group, key, nullptr)) {
        const QString value = utf8Text(text);
        g_free(text);
        return value;
    }
    // A hand-written backslash that is no key-file escape: the text as it stands.
    gchar *raw = g_key_file_get_value(file, group, key, nullptr);
    const QString value = utf8Text(raw);
    g_free(raw);
    return value;
}

// The key-file syntax of `value`. Spaces at either end are escaped, not only the leading
// ones that GLib escapes, so that no editor that trims lines can change the value.
void setValueText(GKeyFile *file, const char *group, const char *key, const QString &value)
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
    g_key_file_set_value(file, group, key, escaped.toUtf8().constData());
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

void SettingsStore::KeyFileDeleter::operator()(_GKeyFile *file) const
{
    g_key_file_free(file);
}

struct SettingsStore::Loaded
{
    Disk state = Disk::Absent;
    QString target; // the file to read and replace: the path, or the file its link names
    QString reason;
    KeyFile document;
    std::optional<FileStamp> stamp;
};

SettingsStore::SettingsStore(const QString &application)
    : m_path(filePathFor(application)), m_document(g_key_file_new())
{
    Loaded disk = loadFile();
    removeLeftoverTemporaries(disk.target);
    switch (disk.state) {
    case Disk::Loaded:
        adopt(std::move(disk.document));
        m_stamp = disk.stamp;
        break;
    case Disk::NotText: {
        QString reason;
        if (keepAsBackup(&reason)) {
            qWarning().noquote() << u"Settings file %1 is not text; kept as %2"_s.arg(m_path,
                                                                                      m_backupPath);
        } else {
            qWarning().noquote() << u"Settings file %1 is not text and cannot be kept (%2)"_s.arg(
                m_path, reason);
            reportFault(m_path, reason);
        }
        break;
    }
    case Disk::NotRegular:
    case Disk::Unreadable:
        // Told now, while the program shows what it starts with instead of the file.
        reportFault(disk.target, disk.reason);
        break;
    case Disk::Absent:
        break;
    }
}

void SettingsStore::setFaultHandler(FaultHandler handler)
{
    m_onFault = std::move(handler);
    // A fault found at start, before anyone could be told.
    if (m_onFault && !m_untoldFault.isEmpty())
        m_onFault(std::exchange(m_untoldFault, QString()));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePathFor(const QString &application)
{
    const QString name = application.toLower();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + name +
           u'/' + name + u".ini"_s;
}

QString SettingsStore::read(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return m_values.value(cacheKey(section, key), defaultValue);
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    const QString name = cacheKey(section, key);
    const auto stored = m_values.constFind(name);
    const bool unchanged = stored != m_values.cend() && *stored == value;
    if (unchanged && m_pending.isEmpty())
        return;
    if (!unchanged) {
        m_values.insert(name, value);
        ++m_revision;
        m_pending.insert(name, {section.toLower(), key.toLower()});
    }
    save();
}

QString SettingsStore::cacheKey(const QString &section, const QString &key)
{
    return (section + u'/' + key).toLower();
}

SettingsStore::Loaded SettingsStore::loadFile() const
{
    Loaded result;
    result.target = m_path;
    const QByteArray path = QFile::encodeName(m_path);
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            result.state = Disk::Unreadable;
            result.reason = errnoText(errno);
        }
        return result;
    }
    if (S_ISLNK(info.st_mode)) {
        // Settings kept elsewhere through a link are read and replaced where they are.
        const QFileInfo link(m_path);
        const QString canonical = link.canonicalFilePath();
        result.target = canonical.isEmpty() ? link.symLinkTarget() : canonical;
        if (canonical.isEmpty())
            return result;
        if (::stat(path.constData(), &info) != 0) {
            result.state = Disk::Unreadable;
            result.reason = errnoText(errno);
            return result;
        }
    }
    const auto notRegular = [&result](mode_t mode) {
        result.state = Disk::NotRegular;
        result.reason = S_ISDIR(mode) ? errnoText(EISDIR) : u"通常のファイルではありません"_s;
        return std::move(result);
    };
    // Opening a FIFO or a device could block or act on the device: look before opening, and
    // open without blocking in case the path changed in between.
    if (!S_ISREG(info.st_mode))
        return notRegular(info.st_mode);
    const int fd = ::open(QFile::encodeName(result.target).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.state = Disk::Unreadable;
        result.reason = errnoText(errno);
        return result;
    }
    QByteArray bytes;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular(info.st_mode);
    }
    result.stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                             nanoseconds(info.st_ctim)};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result.state = Disk::Unreadable;
            result.reason = errnoText(errno);
            ::close(fd);
            return result;
        }
    }
    ::close(fd);

    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (!isText(text)) {
        result.state = Disk::NotText;
        return result;
    }
    const bool legacy = !(text.startsWith(FormatLine) &&
                          (text.size() == FormatLine.size() || text.at(FormatLine.size()) == '\n' ||
                           text.at(FormatLine.size()) == '\r'));
    if (!legacy) {
        const qsizetype newline = text.indexOf('\n');
        text = newline < 0 ? QByteArrayView() : text.sliced(newline + 1);
    }
    const QByteArray accepted = carryUnknownLines(text);
    result.document.reset(g_key_file_new());
    GError *error = nullptr;
    if (!g_key_file_load_from_data(
            result.document.get(), accepted.constData(), gsize(accepted.size()),
            GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), &error)) {
        // Every line was checked on its own; a file the parser still refuses is not text it
        // can take.
        qWarning().noquote() << u"Settings file %1: %2"_s.arg(m_path,
                                                              QString::fromUtf8(error->message));
        g_error_free(error);
        result.state = Disk::NotText;
        result.document.reset();
        return result;
    }
    if (legacy) {
        // From here on the document holds every value in the key-file syntax.
        GKeyFile *file = result.document.get();
        gchar **groups = g_key_file_get_groups(file, nullptr);
        for (gchar **group = groups; *group; ++group) {
            gchar **keys = g_key_file_get_keys(file, *group, nullptr, nullptr);
            for (gchar **key = keys; key && *key; ++key) {
                gchar *raw = g_key_file_get_value(file, *group, *key, nullptr);
                setValueText(file, *group, *key, legacyText(utf8Text(raw)));
                g_free(raw);
            }
            g_strfreev(keys);
        }
        g_strfreev(groups);
    }
    result.state = Disk::Loaded;
    return result;
}

void SettingsStore::adopt(KeyFile document)
{
    GKeyFile *file = document.get();
    QHash<QString, QString> values;
    QHash<QString, QList<std::pair<QByteArray, QByteArray>>> odd;
    QList<std::pair<QString, QString>> oddValues;
    gchar **groups = g_key_file_get_groups(file, nullptr);
    for (gchar **group = groups; *group; ++group) {
        gchar **keys = g_key_file_get_keys(file, *group, nullptr, nullptr);
        for (gchar **key = keys; key && *key; ++key) {
            const QString spelled = QString::fromUtf8(*group) + u'/' + QString::fromUtf8(*key);
            const QString name = spelled.toLower();
            const QString value = valueText(file, *group, *key);
            if (spelled == name) {
                values.insert(name, value);
            } else {
                odd[name].append({QByteArray(*group), QByteArray(*key)});
                oddValues.append({name, value});
            }
        }
        g_strfreev(keys);
    }
    g_strfreev(groups);
    // The lower-case spelling, which this store writes, wins over hand-made ones.
    for (const auto &[name, value] : std::as_const(oddValues)) {
        if (!values.contains(name))
            values.insert(name, value);
    }

    m_document = std::move(document);
    m_oddSpellings = std::move(odd);
    // What this run wrote and has not saved yet goes over what the file holds.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        values.insert(it.key(), m_values.value(it.key()));
    if (values != m_values) {
        m_values = std::move(values);
        ++m_revision;
    }
}

bool SettingsStore::keepAsBackup(QString *reason)
{
    QString candidate = m_path + u".bak"_s;
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = m_path + u".bak.%1"_s.arg(n);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(candidate).constData()) !=
        0) {
        *reason = errnoText(errno);
        return false;
    }
    m_backupPath = candidate;
    return true;
}

void SettingsStore::save()
{
    // The file as it is on disk now is the base, so that another instance's choices stay.
    Loaded disk = loadFile();
    QString target = disk.target;
    const bool sameAsKnown = disk.state == Disk::Loaded && m_stamp && disk.stamp == m_stamp;
    switch (disk.state) {
    case Disk::Loaded:
        if (!sameAsKnown)
            adopt(std::move(disk.document));
        break;
    case Disk::Absent:
        break;
    case Disk::NotText: {
        // Never replace a file that could not be kept.
        QString reason;
        if (!keepAsBackup(&reason)) {
            reportFault(m_path, reason);
            return;
        }
        target = m_path;
        break;
    }
    case Disk::NotRegular:
    case Disk::Unreadable:
        reportFault(disk.target, disk.reason);
        return;
    }

    GKeyFile *file = m_document.get();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        for (const auto &[group, key] : m_oddSpellings.take(it.key()))
            g_key_file_remove_key(file, group.constData(), key.constData(), nullptr);
        setValueText(file, it->first.toUtf8().constData(), it->second.toUtf8().constData(),
                     m_values.value(it.key()));
    }

    const QByteArray targetPath = QFile::encodeName(target);
    const QString folder = QFileInfo(target).path();
    const QByteArray folderPath = QFile::encodeName(folder);
    struct stat info
    {
    };
    const bool exists = ::stat(targetPath.constData(), &info) == 0;
    // Renaming would replace a file that its owner made read-only.
    if (exists && !writableByUs(targetPath)) {
        reportFault(target, errnoText(errno));
        return;
    }
    if (g_mkdir_with_parents(folderPath.constData(), 0777) != 0) {
        reportFault(folder, errnoText(errno));
        return;
    }

    gsize length = 0;
    gchar *body = g_key_file_to_data(file, &length, nullptr);
    QByteArray data =
        FormatLine.toByteArray() + '\n' + restoreCarriedLines(QByteArray(body, qsizetype(length)));
    g_free(body);

    GError *error = nullptr;
    const int mode = exists ? int(info.st_mode & 07777) : 0666;
    if (!g_file_set_contents_full(
            targetPath.constData(), data.constData(), gssize(data.size()),
            GFileSetContentsFlags(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE),
            mode, &error)) {
        int code = 0;
        const QString reason = fileErrorReason(error, &code);
        g_error_free(error);
        const bool folderRefuses =
            (code == EACCES || code == EPERM || code == EROFS) && !writableByUs(folderPath);
        reportFault(folderRefuses ? folder : target, reason);
        return;
    }
    m_pending.clear();
    if (::stat(targetPath.constData(), &info) == 0)
        m_stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                            nanoseconds(info.st_ctim)};
}

// A save killed between creating its temporary file and renaming it leaves the file behind;
// GLib (and the earlier store) name it after the settings file plus six letters or digits.
void SettingsStore::removeLeftoverTemporaries(const QString &target) const
{
    for (const QString &file : {m_path, target}) {
        const QFileInfo info(file);
        const QDir folder = info.dir();
        static const QRegularExpression six(u"^\\.[A-Za-z0-9]{6}$"_s);
        const QStringList names = folder.entryList({info.fileName() + u".??????"_s},
                                                   QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (!six.match(QStringView(name).sliced(info.fileName().size())).hasMatch())
                continue;
            const QByteArray path = QFile::encodeName(folder.filePath(name));
            struct stat leftover
            {
            };
            if (::lstat(path.constData(), &leftover) == 0 && S_ISREG(leftover.st_mode))
                ::unlink(path.constData());
        }
        if (file == target)
            break;
    }
}

void SettingsStore::reportFault(const QString &where, const QString &reason)
{
    if (m_faultReported)
        return;
    m_faultReported = true;
    const QString message = saveFaultMessage(m_path, where, reason);
    qWarning().noquote() << QString(message).replace(u'\n', u' ');
    if (m_onFault)
        m_onFault(message);
    else
        m_untoldFault = message;
}

} // namespace orvanta
