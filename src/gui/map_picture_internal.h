// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// A picture file read and decoded in one call, as tests and benchmarks take it; the program
// shows pictures through map_picture::Loader (map_picture.h).

#include "map_picture.h"

namespace orvanta::map_picture {

// The decoded picture in `filePath`, or nothing when it is not a sound JPEG picture of a
// sane size: missing, not a regular file (or a symlink to one), empty, larger than any
// picture we would show, not JPEG, truncated or undecodable. Bytes after the end of the
// JPEG stream, as cameras and editors leave them, are no fault. Never blocks on a FIFO or a
// device, and never reports: the caller keeps its old picture.
std::optional<QImage> load(const QString &filePath);

} // namespace orvanta::map_picture
