// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// How long after its exec the program takes SIGTERM, SIGHUP and SIGINT: until then a signal
// ends it by the signal's default action, not with status 0.
//
//   bench_signal_window [program] [starts]
//
// Each start is spawned as a launcher does (posix_spawn, which returns once the child has
// exec'd), on the offscreen platform with a scratch settings and runtime folder.
// 1. The window: /proc/PID/status is read in a tight loop until its SigCgt holds all three
//    signals; the time from the spawn's return is the window that remains.
// 2. The same seen from outside: SIGTERM sent at increasing delays after the spawn's return,
//    and how each start ended (status 0, or killed by the signal).

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double nowUs()
{
    timespec t = {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

std::string g_root;
std::vector<std::string> g_env;

void prepare()
{
    char scratch[] = "/tmp/bench-signal-window-XXXXXX";
    if (!::mkdtemp(scratch)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_root = scratch;
    ::mkdir((g_root + "/config").c_str(), 0700);
    ::mkdir((g_root + "/config/orva").c_str(), 0700);
    ::mkdir((g_root + "/runtime").c_str(), 0700);
    // A later start: the splash routes to the main window.
    std::ofstream(g_root + "/config/orva/orva.ini") << "[time]\noption47=true\n";
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            g_env.push_back(entry);
    }
    g_env.push_back("QT_QPA_PLATFORM=offscreen");
    g_env.push_back("XDG_CONFIG_HOME=" + g_root + "/config");
    g_env.push_back("XDG_RUNTIME_DIR=" + g_root + "/runtime");
}

pid_t spawn(const char *program)
{
    std::vector<char *> env;
    for (std::string &e : g_env)
        env.push_back(e.data());
    env.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Whatever started the bench must not decide: every one of the three at its default.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program, nullptr, &attributes, argv, env.data());
    posix_spawnattr_destroy(&attributes);
    if (failed) {
        std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(failed));
        std::exit(1);
    }
    return pid;
}

// Whether the process has a handler of its own for all three signals.
bool catchesAll(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *status = std::fopen(path, "r");
    if (!status)
        return false;
    char line[256];
    unsigned long long caught = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "SigCgt:", 7) == 0)
            caught = std::strtoull(line + 7, nullptr, 16);
    }
    std::fclose(status);
    const unsigned long long all =
        (1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1)) | (1ULL << (SIGINT - 1));
    return (caught & all) == all;
}

int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *program = argc > 1 ? argv[1] : ORVANTA_BINARY;
    const int starts = argc > 2 ? std::atoi(argv[2]) : 50;
    prepare();

    std::vector<double> windows;
    for (int i = 0; i < starts; ++i) {
        const pid_t pid = spawn(program);
        const double spawned = nowUs();
        double seen = -1;
        while (nowUs() - spawned < 1e6) {
            if (catchesAll(pid)) {
                seen = nowUs() - spawned;
                break;
            }
        }
        ::kill(pid, SIGTERM);
        reap(pid);
        if (seen >= 0)
            windows.push_back(seen);
    }
    std::sort(windows.begin(), windows.end());
    std::printf(
        "From the spawn's return to SIGTERM, SIGHUP and SIGINT caught (%zu of %d starts):\n",
        windows.size(), starts);
    if (!windows.empty())
        std::printf("  min %.0f us, median %.0f us, 90th %.0f us, max %.0f us\n\n", windows.front(),
                    median(windows), windows[windows.size() * 9 / 10], windows.back());

    std::printf("SIGTERM after a delay: starts ended with status 0 / killed by the signal\n");
    for (int delay : {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 10000, 15000}) {
        int zero = 0, killed = 0, other = 0;
        for (int i = 0; i < starts; ++i) {
            const pid_t pid = spawn(program);
            const double spawned = nowUs();
            while (nowUs() - spawned < delay) {
            }
            ::kill(pid, SIGTERM);
            const int status = reap(pid);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                ++zero;
            else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
                ++killed;
            else
                ++other;
        }
        std::printf("  %5d us: %3d / %3d%s\n", delay, zero, killed,
                    other ? (" / " + std::to_string(other) + " otherwise").c_str() : "");
    }
    std::filesystem::remove_all(g_root);
    return 0;
}
