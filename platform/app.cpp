// The application object of the layer: one per process, made before any window.
#include "platform/app.h"
#include "platform/accessible_internal.h"
#include "platform/seam.h"
#include "platform/seam_internal.h"

#include <QApplication>
#include <QPointer>
#include <QCoreApplication>
#include <QWidget>

#include <clocale>
#include <cstdlib>
#include <string>

namespace
{

// QApplication keeps a reference to argc, so the count lives here for the process.
struct AppState {
    int argc;
    QApplication* app;
    std::string buttonTexts[4]; // OK, Cancel, Yes, No
};
AppState gApp = {0, nullptr, {}};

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

const char* PlatformButtonText(int button)
{
    switch (button) {
        case IDOK: return gApp.buttonTexts[0].c_str();
        case IDCANCEL: return gApp.buttonTexts[1].c_str();
        case IDYES: return gApp.buttonTexts[2].c_str();
        case IDNO: return gApp.buttonTexts[3].c_str();
        default: return "";
    }
}

int PlatformInit(int* argc, char** argv, const PlatformIdentity* identity)
{
    if (gApp.app != nullptr) {
        return 1;
    }
    if (identity == nullptr || !HasDisplay()) {
        return 0;
    }
    const char* texts[4] = {identity->okText, identity->cancelText, identity->yesText,
                            identity->noText};
    for (int i = 0; i < 4; ++i) {
        gApp.buttonTexts[i] = texts[i] != nullptr ? texts[i] : "";
    }
    // The per-user settings store is named after these (organisation/application).
    QCoreApplication::setOrganizationName(
        QString::fromUtf8(identity->organisation != nullptr ? identity->organisation : ""));
    QCoreApplication::setApplicationName(
        QString::fromUtf8(identity->application != nullptr ? identity->application : ""));
    gApp.argc = argc != nullptr ? *argc : 0;
    gApp.app = new QApplication(gApp.argc, argv);
    // The application object takes the locale from the environment; numbers are written
    // and read with a decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    // Screens close themselves; the last closed window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibleFactory();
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
