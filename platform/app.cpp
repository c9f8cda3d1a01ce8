// The application object of the layer: one per process, made before any window.
#include "platform/app.h"

#include <QApplication>
#include <QPointer>
#include <QCoreApplication>
#include <QWidget>

#include <clocale>
#include <cstdlib>

namespace
{

// QApplication keeps a reference to argc, so the count lives here for the process.
struct AppState {
    int argc;
    QApplication* app;
};
AppState gApp = {0, nullptr};

// True when a toolkit platform can be opened: an explicit platform choice or a
// display to connect to. Without one QApplication would abort the process.
bool HasDisplay()
{
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

int PlatformInit(int* argc, char** argv)
{
    if (gApp.app != nullptr) {
        return 1;
    }
    if (!HasDisplay()) {
        return 0;
    }
    // The per-user settings store is named after these (organisation/application).
    QCoreApplication::setOrganizationName(QStringLiteral("Brennik Zadov"));
    QCoreApplication::setApplicationName(QStringLiteral("TOLVANE"));
    gApp.argc = argc != nullptr ? *argc : 0;
    gApp.app = new QApplication(gApp.argc, argv);
    // The application object takes the locale from the environment; numbers are written
    // and read with a decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    // Screens close themselves; the last closed window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != nullptr) {
        *argc = gApp.argc;
    }
    return 1;
}

void PlatformExit()
{
    if (gApp.app == nullptr) {
        return;
    }
    // Top-level widgets still open are deleted here, while the application lives;
    // children go with their parents.
    // Deleting one may delete others on the list (a combo box's popup goes with its
    // dialog), so each is held by a guarded pointer and skipped once it is gone.
    QList<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        tops.append(QPointer<QWidget>(w));
    }
    for (const QPointer<QWidget>& w : tops) {
        if (!w.isNull() && w->parentWidget() == nullptr) {
            delete w.data();
        }
    }
    delete gApp.app;
    gApp.app = nullptr;
}
