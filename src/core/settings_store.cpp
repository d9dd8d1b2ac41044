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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace orvanta {

namespace {

// The first line of every file this store writes: dropped when read, written again by each
// save. A file without it is read as a plain key file.
constexpr QByteArrayView FormatLine = "# orva settings, key-file format";

// What a save's temporary file is called beside the file it replaces: a hidden name with a
// word of its own, so that the clean-up at start can never take a user's `orva.ini.backup`.
// GLib's own temporaries are the file's name plus six letters or digits, which a user's file
// may well be.
constexpr QLatin1StringView TemporaryInfix(".saving-");

// How long a save waits for another running copy to finish its own. A holder that died has
// lost its lock already; this only bounds the wait behind a live copy stuck in a slow save.
constexpr int LockWaitMs = 1000;

// Marks a line that the key-file parser would refuse (a ';' comment, a line that is no
// entry) and that is therefore carried through as a comment, so that it can be written back
// exactly as it stood.
constexpr QByteArrayView CarriedLine = "#\x01";

// Told once, at start, when the file is there but cannot be taken: the run then goes on from
// memory and leaves the file for a later run.
QString readFaultMessage(const QString &file, const QString &reason)
{
    return u"設定を読み込めません: %1\n%2\nこの実行中の変更は保存されません。"_s.arg(
        QDir::toNativeSeparators(file), reason);
}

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

// CR LF, a CR alone and stray CRs before a LF all end a line, whatever editor or system wrote
// the file; a CR is never part of a value.
QByteArray withNewlines(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        qsizetype next = i;
        while (next < text.size() && text[next] == '\r')
            ++next;
        if (next < text.size() && text[next] == '\n')
            i = next;
        out += '\n';
    }
    return out;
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

// A stored text exactly as its bytes spell it: QString::fromUtf8 drops a byte-order mark at
// the start, which in a value is a character the user's text began with.
QString utf8Text(const char *bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes));
}

// GLib keeps a hand-written backslash that starts no escape, but drops one at the very end of
// the value (and, after a bad escape, warns about its own error handling): that one is taken
// off before GLib decodes the rest and put back after, so that "東京\" reads as typed.
QString valueText(GKeyFile *file, const char *group, const char *key)
{
    gchar *raw = g_key_file_get_value(file, group, key, nullptr);
    QByteArray spelled(raw);
    g_free(raw);
    qsizetype backslashes = 0;
    while (backslashes < spelled.size() && spelled[spelled.size() - 1 - backslashes] == '\\')
        ++backslashes;
    const bool trailing = backslashes % 2 == 1;
    GKeyFile *scratch = nullptr;
    if (trailing) {
        spelled.chop(1);
        scratch = g_key_file_new();
        g_key_file_set_value(scratch, group, key, spelled.constData());
    }
    gchar *text = g_key_file_get_string(scratch ? scratch : file, group, key, nullptr);
    QString value = utf8Text(text ? text : spelled.constData());
    g_free(text);
    if (scratch)
        g_key_file_free(scratch);
    if (trailing)
        value += u'\\';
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

// Writes `data` to the new file `fd` and makes it durable; 0 or the errno of the failure.
int writeDurably(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

// Serialises the read, merge and rename of running copies of the program, so that none loses
// another's write. flock() is dropped by the kernel when its holder ends, however it ends, so a
// lock file left behind never blocks anyone; a lock that cannot be had in time (a copy stuck
// in a slow save, a folder where the lock file should be) leaves the save unserialised rather
// than stalling the window.
class SettingsStore::SaveLock
{
public:
    explicit SaveLock(const QString &settingsPath)
    {
        const QByteArray path = QFile::encodeName(settingsPath + u".lock"_s);
        const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        m_fd = ::open(path.constData(), O_RDWR | flags, 0600);
        // Another user's lock file (a copy once run through sudo) still takes a lock for reading.
        if (m_fd < 0 && errno == EACCES)
            m_fd = ::open(path.constData(), O_RDONLY | flags, 0600);
        struct stat info
        {
        };
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            return;
        int pauseMs = 1;
        for (int waitedMs = 0;; waitedMs += pauseMs, pauseMs = std::min(pauseMs * 2, 16)) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waitedMs >= LockWaitMs)
                return;
            ::usleep(useconds_t(pauseMs) * 1000);
        }
    }
    ~SaveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

SettingsStore::Batch::Batch(SettingsStore &store) : m_store(store)
{
    ++m_store.m_batchDepth;
}

SettingsStore::Batch::~Batch()
{
    if (--m_store.m_batchDepth == 0 && !m_store.m_pending.isEmpty())
        m_store.save();
}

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
    m_target = disk.target;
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
    case Disk::TooLarge:
        // What this run starts with is not what the file holds: a save would lay it over the
        // user's settings as soon as the file could be read again. Told now, while the
        // program shows what it starts with instead of the file.
        m_readOnlyRun = true;
        reportFault(disk.target, disk.reason, readFaultMessage(m_path, disk.reason));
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
    // "Unchanged" means unchanged on disk: another copy or a hand edit may have changed the
    // file since this run last read it.
    refresh();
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
    if (m_batchDepth == 0)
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
    // Reading and parsing a huge file would hold the window (and a polite kill) for as long
    // as it takes, and hold it all in memory; the file may also grow while it is read.
    const auto tooLarge = [&result, fd] {
        ::close(fd);
        result.state = Disk::TooLarge;
        result.reason = errnoText(EFBIG);
        return std::move(result);
    };
    if (info.st_size > MaxFileSize)
        return tooLarge();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            if (bytes.size() > MaxFileSize)
                return tooLarge();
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
    const QByteArray normalised = withNewlines(text);
    QByteArrayView lines(normalised);
    const qsizetype firstEnd = lines.indexOf('\n');
    const QByteArrayView first = firstEnd < 0 ? lines : lines.first(firstEnd);
    // Each save writes the format line again; one that an editor gave a trailing space is
    // still that line, not a comment to keep below the new one.
    if (first.toByteArray().trimmed() == FormatLine.toByteArray())
        lines = firstEnd < 0 ? QByteArrayView() : lines.sliced(firstEnd + 1);
    const QByteArray accepted = carryUnknownLines(lines);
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
            // As spelled: QString::fromUtf8 would drop a leading U+FEFF and so make "\uFEFFtime"
            // the same group as "time".
            const QString spelled = utf8Text(*group) + u'/' + utf8Text(*key);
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

std::optional<SettingsStore::FileStamp> SettingsStore::stampOnDisk() const
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

// Takes in what another copy or a hand edit changed since this run last read or wrote the
// file; a file that is as it was costs one stat, not a read and a parse.
void SettingsStore::refresh()
{
    if (m_readOnlyRun || stampOnDisk() == m_stamp)
        return;
    Loaded disk = loadFile();
    if (disk.state != Disk::Loaded)
        return;
    adopt(std::move(disk.document));
    m_stamp = disk.stamp;
    m_target = disk.target;
}

void SettingsStore::save()
{
    // The file stays as the user left it until a later run has read it.
    if (m_readOnlyRun)
        return;
    const QString home = QFileInfo(m_path).path();
    if (g_mkdir_with_parents(QFile::encodeName(home).constData(), 0777) != 0) {
        reportFault(home, errnoText(errno));
        return;
    }
    const SaveLock lock(m_path);

    // The file as it is on disk now is the base, so that another copy's choices stay.
    QString target = m_target;
    if (stampOnDisk() != m_stamp || !m_stamp) {
        Loaded disk = loadFile();
        target = disk.target;
        switch (disk.state) {
        case Disk::Loaded:
            adopt(std::move(disk.document));
            m_stamp = disk.stamp;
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
        case Disk::TooLarge:
            reportFault(disk.target, disk.reason);
            return;
        }
    }

    GKeyFile *file = m_document.get();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        for (const auto &[group, key] : m_oddSpellings.take(it.key()))
            g_key_file_remove_key(file, group.constData(), key.constData(), nullptr);
        setValueText(file, it->first.toUtf8().constData(), it->second.toUtf8().constData(),
                     m_values.value(it.key()));
    }

    const QByteArray targetPath = QFile::encodeName(target);
    struct stat info
    {
    };
    const bool exists = ::stat(targetPath.constData(), &info) == 0;
    // Renaming would replace a file that its owner made read-only.
    if (exists && !writableByUs(targetPath)) {
        reportFault(target, errnoText(errno));
        return;
    }
    const QString folder = QFileInfo(target).path();
    if (g_mkdir_with_parents(QFile::encodeName(folder).constData(), 0777) != 0) {
        reportFault(folder, errnoText(errno));
        return;
    }

    gsize length = 0;
    gchar *body = g_key_file_to_data(file, &length, nullptr);
    const QByteArray data =
        FormatLine.toByteArray() + '\n' + restoreCarriedLines(QByteArray(body, qsizetype(length)));
    g_free(body);
    if (!replaceFile(target, data, exists ? int(info.st_mode & 07777) : 0666))
        return;

    m_pending.clear();
    m_target = target;
    m_stamp = stampOnDisk();
    // The outage is over; the next one is told again.
    m_faultReported = false;
}

// Writes `data` to a temporary file beside `target`, durably, and renames it over `target`,
// so that the file holds the old or the new text whenever the program is killed.
bool SettingsStore::replaceFile(const QString &target, const QByteArray &data, int mode)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    const QByteArray folderPath = QFile::encodeName(folder);
    QByteArray temporary =
        QFile::encodeName(folder + u"/."_s + info.fileName() + TemporaryInfix + u"XXXXXX"_s);
    int code = 0;
    const int fd = g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        code = errno;
    } else {
        code = writeDurably(fd, data);
        if (::close(fd) != 0 && code == 0)
            code = errno;
        if (code == 0 &&
            ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
            code = errno;
        if (code != 0)
            ::unlink(temporary.constData());
    }
    if (code != 0) {
        const bool folderRefuses =
            (code == EACCES || code == EPERM || code == EROFS) && !writableByUs(folderPath);
        reportFault(folderRefuses ? folder : target, errnoText(code));
        return false;
    }
    // The rename itself is durable only once the folder is.
    const int folderFd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

// A save killed between creating its temporary file and renaming it leaves the file behind.
// Only names that a save of this program makes are taken, only regular files of this user,
// and only while no other copy can be saving: the lock is held by every save from its
// temporary's creation to its rename.
void SettingsStore::removeLeftoverTemporaries(const QString &target) const
{
    static const QRegularExpression six(u"^[A-Za-z0-9]{6}$"_s);
    QList<QByteArray> leftovers;
    for (const QString &file : {m_path, target}) {
        const QFileInfo info(file);
        const QDir folder = info.dir();
        const QString prefix = u'.' + info.fileName() + TemporaryInfix;
        const QStringList names =
            folder.entryList({prefix + u"??????"_s}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (six.match(QStringView(name).sliced(prefix.size())).hasMatch())
                leftovers.append(QFile::encodeName(folder.filePath(name)));
        }
        if (file == target)
            break;
    }
    if (leftovers.isEmpty())
        return;
    const SaveLock lock(m_path);
    if (!lock.held())
        return;
    for (const QByteArray &path : std::as_const(leftovers)) {
        struct stat leftover
        {
        };
        if (::lstat(path.constData(), &leftover) == 0 && S_ISREG(leftover.st_mode) &&
            leftover.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

void SettingsStore::reportFault(const QString &where, const QString &reason, const QString &message)
{
    if (m_faultReported)
        return;
    m_faultReported = true;
    const QString text = message.isEmpty() ? saveFaultMessage(m_path, where, reason) : message;
    qWarning().noquote() << QString(text).replace(u'\n', u' ');
    if (m_onFault)
        m_onFault(text);
    else
        m_untoldFault = text;
}

} // namespace orvanta
