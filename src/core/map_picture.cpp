// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "map_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>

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

// The whole file if it is a regular file of a sane size, else nothing. stat() first, so
// that a FIFO or a device is never opened at all; then open without blocking and check
// the opened file again, in case the name was replaced in between.
std::optional<QByteArray> readRegularFile(const QString &filePath)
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
    return data;
}

// Start of image at the front and end of image at the back. libjpeg decodes a cut-off file
// without an error, filling the missing part grey, so truncation has to be caught here.
bool looksLikeWholeJpeg(const QByteArray &data)
{
    return data.size() >= 4 && data.startsWith("\xFF\xD8\xFF") && data.endsWith("\xFF\xD9");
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
                           u"/../share/orvanta/map%1.jpg"_s.arg(map));
}

std::optional<QImage> load(const QString &filePath)
{
    std::optional<QByteArray> data = readRegularFile(filePath);
    if (!data || !looksLikeWholeJpeg(*data))
        return std::nullopt;

    silenceJpegReader();
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    // The header's claim is checked before a single pixel is allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;

    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size)
        return std::nullopt;
    return image;
}

} // namespace orvanta::map_picture
