// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "map_picture.h"
#include "map_picture_internal.h"

#include "design.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvanta::map_picture {

namespace {

// The shipped maps are 865 x 500 and about a hundred kilobytes. The caps leave room for a
// user's own, larger picture and still keep a hostile file from costing more than a few
// dozen megabytes.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxPixels = 16 * 1024 * 1024;

struct FileContents
{
    FileIdentity identity;
    QByteArray bytes;
};

// The whole file if it is a regular file of a sane size, else nothing. stat() first, so
// that a FIFO or a device is never opened at all; then open without blocking and check
// the opened file again, in case the name was replaced in between. The identity is the
// opened file's.
std::optional<FileContents> readRegularFile(const QString &filePath)
{
    const QByteArray name = QFile::encodeName(filePath);
    struct stat st = {};
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;

    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kMaxFileBytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than allowed, so that a file that grew since fstat() is caught too.
    QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.isEmpty() || data.size() > kMaxFileBytes)
        return std::nullopt;
    const FileIdentity identity{filePath, qint64(st.st_size),
                                qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                                std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return FileContents{identity, std::move(data)};
}

// Whether the bytes hold a JPEG stream from its start-of-image marker to its end-of-image
// marker; whatever follows the end is ignored, as the decoder ignores it. libjpeg decodes a
// cut-off file without an error, filling the missing part grey, so truncation has to be
// caught here. The walk skips each segment by its length (an embedded thumbnail's own end
// marker lies inside one) and each scan's entropy-coded data up to the next marker that is
// neither a stuffed zero nor a restart.
bool holdsWholeJpeg(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    qsizetype i = 2;
    for (;;) {
        if (i >= n || bytes[i] != 0xFF)
            return false;
        while (i < n && bytes[i] == 0xFF) // fill bytes may precede a marker
            ++i;
        if (i >= n)
            return false;
        const uchar code = bytes[i++];
        if (code == 0xD9)
            return true;
        if (code == 0x00 || code == 0xD8)
            return false;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) // markers without a segment
            continue;
        if (i + 2 > n)
            return false;
        const qsizetype length = bytes[i] << 8 | bytes[i + 1];
        if (length < 2 || i + length > n)
            return false;
        i += length;
        if (code != 0xDA)
            continue;
        while (i + 1 < n &&
               !(bytes[i] == 0xFF && bytes[i + 1] != 0x00 &&
                 !(bytes[i + 1] >= 0xD0 && bytes[i + 1] <= 0xD7) && bytes[i + 1] != 0xFF))
            ++i;
        if (i + 1 >= n)
            return false;
    }
}

// The JPEG reader warns on stderr about every corrupt file; the program logs nothing, and
// a bad map picture is simply not shown. Only the JPEG reader's own category is silenced.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

void quietJpegReader(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.gui.imageio.jpeg") == 0) {
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            category->setEnabled(type, false);
    }
}

void silenceJpegReader()
{
    static const bool installed = [] {
        g_previousFilter = QLoggingCategory::installFilter(quietJpegReader);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

QString path(int map)
{
    if (map < 1 || map > kMapCount)
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" ORVANTA_DATA_FROM_BIN "/map%1.jpg").arg(map));
}

QString sharpPath(const QString &filePath)
{
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const qsizetype dot = filePath.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return filePath + u"@2x"_s;
    return filePath.left(dot) + u"@2x"_s + filePath.mid(dot);
}

namespace {

std::optional<Source> inspect(const QString &filePath)
{
    std::optional<FileContents> contents = readRegularFile(filePath);
    if (!contents || !holdsWholeJpeg(contents->bytes))
        return std::nullopt;

    silenceJpegReader();
    QBuffer buffer(&contents->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    // The header's claim is checked before a single pixel is allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;
    return Source{std::move(contents->identity), std::move(contents->bytes), size};
}

std::atomic<int> g_decodes = 0;

} // namespace

std::optional<Source> choose(const QString &filePath, qreal devicePixelRatio)
{
    std::optional<Source> plain = inspect(filePath);
    if (!plain)
        return std::nullopt;
    // From 1.5 on the 2x picture shrunk to the screen is sharper than the 1x one enlarged.
    if (devicePixelRatio < 1.5)
        return plain;
    std::optional<Source> sharp = inspect(sharpPath(filePath));
    if (!sharp || sharp->size != plain->size * 2 ||
        plain->identity.modifiedNs > sharp->identity.modifiedNs)
        return plain;
    sharp->devicePixelRatio = 2.0;
    return sharp;
}

std::optional<QImage> decode(const Source &source)
{
    silenceJpegReader();
    QByteArray bytes = source.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    ++g_decodes;
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != source.size)
        return std::nullopt;
    image.setDevicePixelRatio(source.devicePixelRatio);
    return image;
}

std::optional<QImage> load(const QString &filePath)
{
    const std::optional<Source> source = inspect(filePath);
    if (!source)
        return std::nullopt;
    return decode(*source);
}

std::optional<QImage> Loader::loadIfChanged(const QString &filePath, qreal devicePixelRatio)
{
    for (qreal ratio : {devicePixelRatio, 1.0}) {
        const std::optional<Source> source = choose(filePath, ratio);
        if (!source)
            return std::nullopt;
        // The ratio the picture is shown at: a 1x picture is the same on every screen.
        const qreal shownRatio =
            std::min(source->devicePixelRatio, std::max(devicePixelRatio, 1.0));
        const Shown wanted{source->identity, shownRatio};
        if (wanted == m_handedOut)
            return std::nullopt;
        std::optional<QImage> image = takePrefetched(filePath, ratio, source->identity);
        if (!image)
            image = decode(*source);
        if (image) {
            m_handedOut = wanted;
            // Between 1.5 and 2 the painter would shrink the 2x picture by dropping pixels,
            // and thin coastlines with them: shrink it smoothly to the screen's pixels once.
            if (image->devicePixelRatio() > shownRatio) {
                const QSize shown = (image->deviceIndependentSize() * shownRatio).toSize();
                *image = image->scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                image->setDevicePixelRatio(shownRatio);
            }
            return image;
        }
        if (source->devicePixelRatio == 1.0)
            break;
    }
    return std::nullopt;
}

void Loader::prefetch(const QString &filePath, qreal devicePixelRatio)
{
    m_prefetchPath = filePath;
    m_prefetchRatio = devicePixelRatio;
    m_prefetched = std::async(std::launch::async, [filePath, devicePixelRatio] {
        std::optional<Source> source = choose(filePath, devicePixelRatio);
        return source ? std::optional<Decoded>(Decoded{source->identity, decode(*source)})
                      : std::nullopt;
    });
}

std::optional<QImage> Loader::takePrefetched(const QString &filePath, qreal devicePixelRatio,
                                             const FileIdentity &file)
{
    if (!m_prefetched.valid())
        return std::nullopt;
    // Taken once, whatever it holds: a later ask reads the file afresh.
    const std::optional<Decoded> decoded = m_prefetched.get();
    if (filePath != m_prefetchPath || devicePixelRatio != m_prefetchRatio || !decoded ||
        decoded->file != file)
        return std::nullopt;
    return decoded->image;
}

int decodeCount()
{
    return g_decodes;
}

} // namespace orvanta::map_picture
