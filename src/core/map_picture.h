// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The four world-map pictures: where they lie and how one is read.

#include <QImage>
#include <QString>

#include <optional>

namespace orvanta::map_picture {

inline constexpr int kMapCount = 4;

// Map m's file (m = 1..4): map<m>.jpg in the data folder ../share/orvanta/ beside the
// executable's folder, which holds in the build tree and in an installation alike.
// Empty for any other m. Needs the application object.
QString path(int map);

// The decoded picture in `filePath`, or nothing when it is not a sound JPEG picture of a
// sane size: missing, not a regular file (or a symlink to one), empty, larger than any
// picture we would show, not JPEG, truncated or undecodable. Never blocks on a FIFO or a
// device, and never reports: the caller keeps its old picture.
std::optional<QImage> load(const QString &filePath);

} // namespace orvanta::map_picture
