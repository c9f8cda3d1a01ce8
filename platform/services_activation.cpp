// Bringing the running copy to the front when the program is started again: the first
// copy listens on a socket in the user's runtime directory (a folder of the user's
// only), the second copy connects to it, and the first raises its active window.
#include "platform/services.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

int gListenFd = -1;

// The socket's path for `name` in the user's runtime directory; empty when there is no
// such directory of the user's (the channel is then not offered at all).
std::string ActivationPath(const char* name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr ||
        runtime == nullptr || runtime[0] != '/' || stat(runtime, &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        return std::string();
    }
    const std::string path = std::string(runtime) + "/" + name + ".activate";
    return path.size() < sizeof(((sockaddr_un*)nullptr)->sun_path) ? path : std::string();
}

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The window a person would want back: the modal dialog that runs (the login, a
// session), else the first visible top-level window.
QWidget* WindowToActivate()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() || widget->isMinimized()) {
            return widget;
        }
    }
    return nullptr;
}

// One request: taken only from a process of the same user, then the window raised.
void OnActivationRequest()
{
    const int connection = accept4(gListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
        return;
    }
    ucred peer = {};
    socklen_t size = sizeof peer;
    const int same =
        getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
    close(connection);
    QWidget* window = same ? WindowToActivate() : nullptr;
    if (window == nullptr) {
        return;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

} // namespace

BOOL ListenForActivation(const char* name)
{
    const std::string path = ActivationPath(name);
    if (path.empty() || gListenFd >= 0 || QCoreApplication::instance() == nullptr) {
        return FALSE;
    }
    // The caller holds the single-instance lock, so a socket left at the path is one of
    // an ended copy.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid()) {
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = AddressOf(path);
    if (fd < 0 || bind(fd, (const sockaddr*)&address, sizeof address) != 0 || listen(fd, 4) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return FALSE;
    }
    gListenFd = fd;
    QSocketNotifier* notifier =
        new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { OnActivationRequest(); });
    return TRUE;
}

BOOL AskToActivate(const char* name)
{
    const std::string path = ActivationPath(name);
    if (path.empty()) {
        return FALSE;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    const BOOL asked = fd >= 0 && connect(fd, (const sockaddr*)&address, sizeof address) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return asked;
}
