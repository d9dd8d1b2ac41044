// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// What the kernel reports about the entries of one folder (inotify): which files were opened,
// created or renamed into place, without timing anything.

#include <QFile>
#include <QList>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace orvanta::testing {

class FolderWatch
{
public:
    FolderWatch(const QString &folder, uint32_t mask)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_ok = m_fd >= 0 &&
               ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask) >= 0;
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;
    bool ok() const { return m_ok; }

    // The events since the last call, each as its mask and the entry's name.
    QList<std::pair<uint32_t, QString>> events()
    {
        QList<std::pair<uint32_t, QString>> out;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return out;
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char *name = buffer + at + sizeof event;
                out.append({event.mask, event.len ? QFile::decodeName(name) : QString()});
                at += ssize_t(sizeof event + event.len);
            }
        }
    }

    // How many events of `mask` (named `name`, or any) came since the last call. The kernel
    // merges an event into an identical one not yet read, so count saves by their temporary
    // files, whose names differ: IN_MOVED_FROM, not IN_MOVED_TO of the settings file.
    int count(uint32_t mask, const QString &name = QString())
    {
        int n = 0;
        for (const auto &[what, entry] : events())
            n += (what & mask) && (name.isEmpty() || entry == name) ? 1 : 0;
        return n;
    }

    // How many saves of the settings store came since the last call (watching IN_MOVED_FROM):
    // each moves one temporary file of its own, a hidden name, into place. The file it
    // replaces may be moved out under the temporary's name too.
    int saves()
    {
        int n = 0;
        for (const auto &[what, entry] : events())
            n += (what & IN_MOVED_FROM) && entry.startsWith(u'.') ? 1 : 0;
        return n;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace orvanta::testing
