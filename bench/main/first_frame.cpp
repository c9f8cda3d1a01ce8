// Starts a program and waits, without polling, for the first frame it paints in its
// top-level window titled TITLE: the X server's damage reports tell when something was
// drawn into a new window, and the first report after which the window shows more than
// one colour ends the wait. Prints the microseconds from the start and the program's
// resident memory (kB) at that moment, then ends the program.
//   main_bench_first_frame TITLE PROGRAM [ARGUMENT ...]
// Exit status 1 when the program ended first or nothing could be watched.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

// The window's title as its _NET_WM_NAME, or else its WM_NAME.
std::string TitleOf(xcb_connection_t* x, xcb_window_t window)
{
    const char name[] = "_NET_WM_NAME";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof name - 1, name), nullptr), &free);
    const xcb_atom_t netName = atom ? atom->atom : (xcb_atom_t)XCB_ATOM_NONE;
    for (xcb_atom_t property : {netName, (xcb_atom_t)XCB_ATOM_WM_NAME}) {
        if (property == XCB_ATOM_NONE) {
            continue;
        }
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr),
            &free);
        if (reply && xcb_get_property_value_length(reply.get()) > 0) {
            return std::string((const char*)xcb_get_property_value(reply.get()),
                               (size_t)xcb_get_property_value_length(reply.get()));
        }
    }
    return std::string();
}

// True when the window shows more than one colour: its frame has been painted.
bool Painted(xcb_connection_t* x, xcb_window_t window)
{
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &free);
    if (!geometry || geometry->width == 0 || geometry->height == 0) {
        return false;
    }
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            nullptr),
        &free);
    if (!image) {
        return false;
    }
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int i = 4; i + 4 <= length; i += 4) {
        if (std::memcmp(data + i, data, 3) != 0) {
            return true;
        }
    }
    return false;
}

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENT ...]\n", argv[0]);
        return 1;
    }
    const std::string title = argv[1];
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "the X server has no damage extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int result = 1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Every new top-level window is watched from its creation on.
            auto* created = (xcb_create_notify_event_t*)event;
            xcb_damage_create(x, xcb_generate_id(x), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(x);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            auto* drawn = (xcb_damage_notify_event_t*)event;
            xcb_damage_subtract(x, drawn->damage, XCB_NONE, XCB_NONE);
            if (TitleOf(x, drawn->drawable) == title && Painted(x, drawn->drawable)) {
                const long us = (long)std::chrono::duration_cast<std::chrono::microseconds>(
                                    Clock::now() - start)
                                    .count();
                std::printf("%ld %ld\n", us, ResidentKb(pid));
                result = 0;
                free(event);
                break;
            }
            xcb_flush(x);
        }
        free(event);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program ended before it painted its window\n");
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    return result;
}
