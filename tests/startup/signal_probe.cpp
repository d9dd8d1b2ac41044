// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Preloaded into the program. The loader starts this library after the executable's
// pre-initialisation and before the executable's main(); it then writes to the file named by
// ORVANTA_SIGNAL_PROBE which of SIGTERM, SIGHUP and SIGINT already have a handler ("1") and
// which have none ("0").

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

[[gnu::constructor]] static void probe()
{
    const char *path = std::getenv("ORVANTA_SIGNAL_PROBE");
    if (!path)
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const int numbers[] = {SIGTERM, SIGHUP, SIGINT};
    for (int i = 0; i < 3; ++i) {
        struct sigaction current = {};
        ::sigaction(numbers[i], nullptr, &current);
        const bool handled = current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
        write(fd, handled ? "1" : "0", 1);
    }
    close(fd);
}
