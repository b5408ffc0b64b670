// Starts a program and prints how many milliseconds passed until a top-level window with the
// given title was mapped on the X display. Without a window manager the program maps its windows
// straight on the root window, whose substructure events tell when.
//   zandrel_startup_probe TITLE PROGRAM [ARGS...]
// The program is ended (SIGTERM) once the window is mapped. Exit 1 when it never appears.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

std::string windowTitle(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t utf8Name,
                        xcb_atom_t utf8String)
{
    for (const auto &[property, type] : {std::pair<xcb_atom_t, xcb_atom_t>{utf8Name, utf8String},
                                         {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
        if (!reply)
            continue;
        const std::string title(static_cast<const char *>(xcb_get_property_value(reply)),
                                size_t(xcb_get_property_value_length(reply)));
        free(reply);
        if (!title.empty())
            return title;
    }
    return {};
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_atom_t utf8Name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8String = atom(connection, "UTF8_STRING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0)
        return 2;

    // At most 30 s, so a program that never shows its window does not hang the caller.
    const auto deadline = start + std::chrono::seconds(30);
    double elapsedMs = -1;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (elapsedMs < 0 && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && elapsedMs < 0) {
                const auto now = std::chrono::steady_clock::now();
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (windowTitle(connection, map->window, utf8Name, utf8String) == title)
                    elapsedMs = std::chrono::duration<double, std::milli>(now - start).count();
            }
            free(event);
        }
        if (elapsedMs >= 0 || xcb_connection_has_error(connection))
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended before its window appeared\n");
            return 1;
        }
        poll(&fd, 1, 100);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (elapsedMs < 0) {
        std::fprintf(stderr, "no window \"%s\" appeared\n", title.c_str());
        return 1;
    }
    std::printf("%.1f\n", elapsedMs);
    return 0;
}
