// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The four world-map pictures: where they lie, which file suits a screen, and how one is read.

#include <QImage>
#include <QString>

#include <cstdint>
#include <future>
#include <optional>

namespace orvanta::map_picture {

// Map m's file (m = 1..4): map<m>.jpg in the data folder, found from the executable's folder
// by the path between the two that the build was configured with (../share/orvanta/ by
// default), which holds in the build tree and in an installation moved anywhere alike.
// Empty for any other m. Needs the application object.
QString path(int map);

// The sharp partner of a picture file for screens of twice the density: map1.jpg gives
// map1@2x.jpg in the same folder.
QString sharpPath(const QString &filePath);

// A file as it lay when it was read. Replacing or rewriting the file changes it, so a
// picture decoded from a file can be reused for as long as the file's identity holds.
struct FileIdentity
{
    QString path;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

// A sound JPEG file, read whole but not yet decoded.
struct Source
{
    FileIdentity identity;
    QByteArray bytes;
    QSize size; // as its frame header says, within the bounds that load() keeps
    qreal devicePixelRatio = 1.0;
};

// The file to show for map file `filePath` on a screen of `devicePixelRatio`, or nothing when
// `filePath` is no sound JPEG picture. From a ratio of 1.5 on, that is the sharp partner
// when it is a sound picture of exactly twice the size and not older than `filePath` (a
// user's own map that is newer wins over the shipped sharp one); else `filePath` itself.
// Reads the files but decodes nothing, so that an unchanged file need not be decoded again.
std::optional<Source> choose(const QString &filePath, qreal devicePixelRatio);

// The decoded picture, with its device pixel ratio set, or nothing when the scan data is
// broken. Counts towards decodeCount().
std::optional<QImage> decode(const Source &source);

// The pictures shown in one picture area. It remembers the file it last handed out, so
// that asking again for an unchanged file (the restore and the dialog's load step both show
// the stored map) decodes nothing.
class Loader
{
public:
    // A newly decoded picture for map file `filePath` on a screen of `devicePixelRatio`
    // (choose()), or nothing when the file last handed out is still the one to show or when
    // no picture can be read: either way the caller keeps what it shows. Broken scan data
    // in the sharp partner falls back to `filePath`. On a screen between 1.5 and 2 the
    // sharp picture comes shrunk to the screen's own pixels, with that ratio set.
    std::optional<QImage> loadIfChanged(const QString &filePath, qreal devicePixelRatio);
    // Reads and decodes the picture that loadIfChanged(filePath, devicePixelRatio) would, on a
    // thread of its own, so that the start can build its windows meanwhile. The next
    // loadIfChanged for the same file and ratio takes it, if the file is still the one read.
    void prefetch(const QString &filePath, qreal devicePixelRatio);

private:
    struct Decoded
    {
        FileIdentity file;
        std::optional<QImage> image;
    };
    // The prefetched picture for this file and ratio, if it was read from `file`.
    std::optional<QImage> takePrefetched(const QString &filePath, qreal devicePixelRatio,
                                         const FileIdentity &file);

    struct Shown
    {
        FileIdentity file;
        qreal devicePixelRatio = 0;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_handedOut;
    QString m_prefetchPath;
    qreal m_prefetchRatio = 0;
    std::future<std::optional<Decoded>> m_prefetched;
};

// How many pictures this run has decoded: decoding is the costly step at start-up.
int decodeCount();

} // namespace orvanta::map_picture
