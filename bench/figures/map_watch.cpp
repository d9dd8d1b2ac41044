// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// map_watch TITLE TIMEOUT_S COMMAND [ARGS...]
// Starts COMMAND and waits until a window titled TITLE is mapped on the X display, then prints
// "<milliseconds from exec to map> <pid>" and leaves COMMAND running (its output goes to our
// standard error). It watches MapNotify
// events instead of polling, so the figure does not depend on a polling interval; untitled
// windows (a splash) and windows with other titles are passed over.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

xcb_connection_t *g_x = nullptr;
xcb_atom_t g_netWmName = XCB_NONE;
xcb_atom_t g_utf8 = XCB_NONE;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(g_x, xcb_intern_atom(g_x, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return a;
}

std::string title(xcb_window_t w)
{
    for (auto [property, type] :
         {std::pair{g_netWmName, g_utf8},
          std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            g_x, xcb_get_property(g_x, 0, w, property, type, 0, 1024), nullptr);
        std::string text;
        if (reply && xcb_get_property_value_length(reply) > 0)
            text.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                        xcb_get_property_value_length(reply));
        std::free(reply);
        if (!text.empty())
            return text;
    }
    return {};
}

bool viewable(xcb_window_t w)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(g_x, xcb_get_window_attributes(g_x, w), nullptr);
    const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return mapped;
}

void watch(xcb_window_t w)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(g_x, w, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_S COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const double timeoutMs = std::atof(argv[2]) * 1e3;

    g_x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(g_x)) {
        std::fprintf(stderr, "map_watch: cannot open the X display\n");
        return 2;
    }
    g_netWmName = atom("_NET_WM_NAME");
    g_utf8 = atom("UTF8_STRING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(g_x)).data->root;
    // New top-level windows are created as children of the root, before any window manager
    // reparents them; each is then watched for its own MapNotify.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(g_x, root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_get_input_focus_reply_t *sync =
        xcb_get_input_focus_reply(g_x, xcb_get_input_focus(g_x), nullptr);
    std::free(sync);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        // Our standard output carries only the figure; a caller reading it through a pipe
        // must not wait for the command, which keeps running.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        std::perror("map_watch: exec");
        _exit(127);
    }

    std::set<xcb_window_t> seen;
    const auto found = [&](xcb_window_t w) {
        if (title(w) != wanted || !viewable(w))
            return false;
        std::printf("%.1f %d\n", nowMs() - start, int(child));
        std::fflush(stdout);
        return true;
    };
    pollfd fd{xcb_get_file_descriptor(g_x), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(g_x)) {
            const uint8_t type = event->response_type & 0x7f;
            xcb_window_t candidate = XCB_NONE;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (seen.insert(e->window).second) {
                    watch(e->window);
                    candidate = e->window; // it may have been mapped before the watch took
                }
            } else if (type == XCB_MAP_NOTIFY) {
                candidate = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            } else if (type == XCB_PROPERTY_NOTIFY) {
                candidate = reinterpret_cast<xcb_property_notify_event_t *>(event)->window;
            }
            std::free(event);
            if (candidate != XCB_NONE && found(candidate))
                return 0;
        }
        if (xcb_connection_has_error(g_x)) {
            std::fprintf(stderr, "map_watch: lost the X display\n");
            return 2;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "map_watch: %s ended before its window was mapped\n", argv[3]);
            return 1;
        }
        const double left = timeoutMs - (nowMs() - start);
        if (left <= 0) {
            std::fprintf(stderr, "map_watch: no window \"%s\" within %s s\n", wanted.c_str(),
                         argv[2]);
            kill(child, SIGTERM);
            return 1;
        }
        xcb_flush(g_x);
        poll(&fd, 1, left < 50 ? int(left) + 1 : 50);
    }
}
