// The records behind the window handles: registered and control classes, the list of
// live windows, finding a window by handle or by widget, and freeing the records of a
// destroyed window.
#include "platform/window.h"

#include "platform/controls.h"
#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"
#include "platform/message.h"
#include "platform/window_internal.h"

#include <QWidget>

#include <algorithm>
#include <strings.h>

namespace
{

const char* const kWindowProperty = "layer.window";

struct WindowState {
    std::vector<WindowClass*> classes;
    std::vector<WindowClass*> controlClasses;
    std::vector<Window*> windows;   // live windows in creation order
    std::vector<Window*> destroyed; // records of destroyed windows, until they are reaped
    long nextSerial;
    Window desktop;
    bool desktopReady;
};
WindowState gWin = {};

// What a dead window held goes at once: its client images, texts, regions and child list.
// The record itself goes when it is reaped; its handle is refused from now on.
void ReleaseWindowContents(Window* w)
{
    // A device context still open on the image stops drawing into it first.
    PlatformReplaceSurface(&w->surface, QImage());
    w->paintBefore = QImage();
    w->invalid = QRegion();
    w->paintArea = QRegion();
    std::string().swap(w->text);
    std::vector<Window*>().swap(w->children);
}

} // namespace

// ---- records -----------------------------------------------------------------------

Window* LiveWindow(HWND hwnd)
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    Window* w = (Window*)GdiHandleRecord((uintptr_t)hwnd, HANDLE_WINDOW);
    return w != nullptr && w->alive ? w : nullptr;
}

Window* WindowOfWidget(QWidget* widget)
{
    for (QWidget* p = widget; p != nullptr; p = p->parentWidget()) {
        QVariant v = p->property(kWindowProperty);
        if (v.isValid()) {
            return LiveWindow(static_cast<HWND>(v.value<void*>()));
        }
        // A toolkit window of its own (a message box) is none of ours; a control's popup
        // list belongs to its control.
        if (p->isWindow() && p->windowType() != Qt::Popup) {
            return nullptr;
        }
    }
    return nullptr;
}

const std::vector<Window*>& AllWindows()
{
    return gWin.windows;
}

Window* TopLevelOf(Window* w)
{
    while (w != nullptr && w->parent != nullptr) {
        w = w->parent;
    }
    return w;
}

void DetachWidget(Window* w)
{
    if (w != nullptr) {
        w->widget = nullptr;
        w->vbar = nullptr;
    }
}

HWND GetDesktopWindow()
{
    if (!gWin.desktopReady) {
        gWin.desktop.alive = true;
        gWin.desktop.kind = KIND_DESKTOP;
        gWin.desktop.enabled = true;
        gWin.desktop.shown = true;
        gWin.desktop.handle = (HWND)NewGdiHandle(HANDLE_WINDOW, &gWin.desktop);
        gWin.desktopReady = true;
    }
    return gWin.desktop.handle;
}

HWND GetParent(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    return HandleOf(w->parent != nullptr ? w->parent : w->owner);
}

void NumberNewWindow(Window* w)
{
    w->serial = ++gWin.nextSerial;
    w->handle = (HWND)NewGdiHandle(HANDLE_WINDOW, w);
}

void MarkWidgetOfWindow(Window* w)
{
    w->widget->setProperty(kWindowProperty, QVariant::fromValue<void*>(w->handle));
}

void ListNewWindow(Window* w)
{
    gWin.windows.push_back(w);
    if (w->parent != nullptr) {
        w->parent->children.push_back(w);
    }
}

// Frees the records of a window and its children, children first.
void FreeWindowTree(Window* w)
{
    std::vector<Window*> children = w->children;
    for (Window* c : children) {
        FreeWindowTree(c);
    }
    w->alive = false;
    w->dialogEnded = true;
    if (w->freeControl != nullptr) {
        w->freeControl(w);
        w->freeControl = nullptr;
    }
    DropMessagesOf(w);
    if (w->widget != nullptr) {
        // The wrapper keeps its pointer to the dead record and routes nothing more.
        w->widget->setProperty(kWindowProperty, QVariant());
    }
    auto& all = gWin.windows;
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
    if (w->parent != nullptr) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    ReleaseWindowContents(w);
    ReleaseGdiHandle((uintptr_t)w->handle);
    gWin.destroyed.push_back(w);
}

void ReapDestroyedWindows()
{
    std::vector<Window*> destroyed;
    destroyed.swap(gWin.destroyed);
    for (Window* w : destroyed) {
        delete w;
    }
}

// ---- classes -----------------------------------------------------------------------

WindowClass* FindClass(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (WindowClass* c : gWin.classes) {
        if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

// The shared class record of a control kind, made on first use.
WindowClass* ControlClass(WindowKind kind, const char* name)
{
    for (WindowClass* c : gWin.controlClasses) {
        if (c->kind == kind) {
            return c;
        }
    }
    WindowClass* c =
        new WindowClass{name, ControlProcOfKind(kind), nullptr, 0, nullptr, nullptr, nullptr, kind};
    gWin.controlClasses.push_back(c);
    return c;
}

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
        FindClass(wc->lpszClassName) != nullptr ||
        ControlKindOfClass(wc->lpszClassName) != KIND_HOST) {
        return 0;
    }
    WindowClass* c =
        new WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->hbrBackground, wc->style,
                        wc->hInstance,     wc->hIcon,       wc->hCursor,       KIND_HOST};
    gWin.classes.push_back(c);
    return (ATOM)gWin.classes.size();
}
