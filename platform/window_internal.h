// Toolkit-facing records of the window part of the layer: the window record behind an
// HWND, the widget wrapper that routes toolkit events into messages, and the calls
// between the window, message, paint, dialog and control files. Only files inside
// platform/ include this header.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QScrollBar;

// What kind of widget stands behind a window.
enum WindowKind {
    KIND_HOST,     // a window of a registered class: shows its retained client image
    KIND_BUTTON,   // push button, check box, radio button, group box
    KIND_STATIC,   // static text or picture
    KIND_EDIT,     // single-line edit
    KIND_LISTBOX,  // list box
    KIND_COMBOBOX, // drop-down list combo box
    KIND_LISTVIEW, // report-view list
    KIND_SCROLLBAR,
    KIND_DESKTOP // the stand-in for the screen; has no widget
};

struct WindowClass {
    std::string name;
    WNDPROC proc;
    HBRUSH brush;
    UINT style;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    WindowKind kind;
};

// A scroll bar's values as the program set them.
struct ScrollState {
    int min;
    int max;
    UINT page;
    int pos;
    int track;
    bool disableNoScroll;
};

struct Window {
    HWND handle; // a slot and generation of the layer's handle table, never this address
    bool alive;
    bool destroying;
    long serial; // creation order
    WindowClass* cls;
    WindowKind kind;
    WNDPROC proc;
    DWORD style;
    DWORD exStyle;
    int id;
    Window* parent;                // child windows
    Window* owner;                 // top-level windows
    std::vector<Window*> children; // in creation order
    HINSTANCE instance;
    LONG_PTR userData;
    LONG_PTR dialogUser;
    std::string text;
    HFONT font;
    bool enabled;
    bool shown; // the window's own visibility flag

    QWidget* widget;
    // Calls the widget's own toolkit handling of an event (bypassing the routing).
    bool (*deliver)(QWidget* widget, QEvent* event);
    int frame;        // border thickness inside the widget, pixels
    QScrollBar* vbar; // the window's own vertical bar (WS_VSCROLL)
    ScrollState vscroll;
    ScrollState hscroll;

    // Retained client image of host windows, and what is waiting to be painted.
    QImage surface;
    QRegion invalid;
    bool erasePending;
    QSize clientSize; // as last told with WM_SIZE
    // While BeginPaint's device context is open on an invalid region of several
    // rectangles: the area it may change, and the image as it was, to put back outside
    // that area (the device context clips to one rectangle only).
    QRegion paintArea;
    QImage paintBefore;

    // Dialogs.
    bool isDialog;
    DLGPROC dialogProc;
    bool dialogEnded;
    INT_PTR dialogResult;

    // Control data owned by the control file of the kind.
    void* control;
    void (*freeControl)(Window* w);
};

// ---- window_records.cpp -------------------------------------------------------------

// The window record of a live handle, or null (a stale handle too). Constant time.
// Exported as part of the test seam: tests read a window's widget and children from it.
PLATFORM_API Window* LiveWindow(HWND hwnd);
// The handle of a window record; null for none.
inline HWND HandleOf(const Window* w)
{
    return w != nullptr ? w->handle : nullptr;
}
// The window behind a widget or its nearest ancestor that has one; null if none.
Window* WindowOfWidget(QWidget* widget);
// Every live window in creation order (for painting and destruction sweeps).
const std::vector<Window*>& AllWindows();
// Forgets a widget that the toolkit is deleting.
void DetachWidget(Window* w);
// The top-level window a window belongs to.
Window* TopLevelOf(Window* w);
// The registered class of a name (any case), or null.
WindowClass* FindClass(const char* name);
// The shared class record of a control kind, made on first use.
WindowClass* ControlClass(WindowKind kind, const char* name);
// Gives a new window record its creation number and its handle.
void NumberNewWindow(Window* w);
// Marks a new window's widget as its own, for WindowOfWidget.
void MarkWidgetOfWindow(Window* w);
// Joins a new window to the window list and to its parent's children.
void ListNewWindow(Window* w);
// Ends a window and its children, children first: their handles are refused from now on
// and what they held is freed; the records themselves go at ReapDestroyedWindows.
void FreeWindowTree(Window* w);
// Frees the records of destroyed windows. Called only where no handler can still hold a
// record (no program code and no modal loop running).
void ReapDestroyedWindows();

// ---- window_place.cpp ---------------------------------------------------------------

// The top left of the client area inside the widget, and its size.
QPoint ClientOrigin(const Window* w);
QSize ClientSize(const Window* w);
// Client pixels of a window to screen pixels.
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Lays out the own scroll bar and resizes the retained image after a size change;
// sends WM_SIZE when the client size changed.
void RelayoutClient(Window* w, bool notify);
// Sets a window's place and size (a top-level window's outer size) and lays out its
// client area; notify sends WM_SIZE when the client size changed.
void SetGeometry(Window* w, int x, int y, int cx, int cy, bool notify = true);
// Shows a top-level window's widget and makes it the active window with the keyboard
// focus on itself unless one of its controls has it.
void ActivateTopLevel(Window* w);

// ---- window_focus.cpp ---------------------------------------------------------------

// Before a child window is hidden or destroyed: the focus inside it goes to its
// top-level window, not to whichever widget the toolkit would pick next.
void MoveFocusOutOf(Window* w);

// ---- window_values.cpp --------------------------------------------------------------

// Copies UTF-8 text into out (size bytes with the NUL), never cutting a character;
// returns the bytes copied.
int CopyText(const std::string& text, char* out, int size);

// ---- message.cpp --------------------------------------------------------------------

// Calls a procedure with the bookkeeping every call into program code needs.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same bookkeeping for other program code (hooks): enter returns what leave restores.
bool EnterProgramCode();
void LeaveProgramCode(bool saved);
// Takes the next message: 1 a message, 2 WM_QUIT, 0 none (only when not waiting).
int TakeMessage(MSG* msg, bool wait, bool remove);
// Routes a toolkit event of a widget into messages. Returns true when the event is done
// and must not reach the widget's own handling.
bool RouteWidgetEvent(Window* w, QWidget* widget, QEvent* event);
// Called after the widget's own handling of an event (focus, size, show).
void AfterWidgetEvent(Window* w, QWidget* widget, QEvent* event);
// A control procedure calls this for a key or click message: when the message is the
// input being handled for this window, the toolkit event goes to the widget now (once).
// Returns true when it did.
bool DeliverCurrentInput(Window* w);
// Makes sure a waiting loop or the toolkit's loop looks at the queue and the paints.
void WakeMessageLoop();
// Removes queued messages of a destroyed window.
void DropMessagesOf(Window* w);
// The toolkit modifiers of the key message being handled.
Qt::KeyboardModifiers CurrentKeyModifiers();

// ---- hooks.cpp ----------------------------------------------------------------------

// Offers a key to the keyboard hooks; true when one swallowed it.
bool CallKeyboardHooks(WPARAM virtualKey, LPARAM flags);

// ---- dialog.cpp ---------------------------------------------------------------------

// The modal dialog whose loop runs innermost, or null.
Window* InnermostModalDialog();
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The next (or previous) visible, enabled tab stop after `control` (null: the first).
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The default handling of a dialog message when the dialog procedure returns FALSE.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- controls.cpp -------------------------------------------------------------------

// The built-in procedure of a control class, null for registered classes.
WNDPROC ControlProcOfKind(WindowKind kind);
// Adds the window's own vertical scroll bar (WS_VSCROLL).
void AttachOwnScrollBar(Window* w);
constexpr int kScrollBarWidth = 17;

// The control kind of a class name, or KIND_HOST when it is not a control class.
WindowKind ControlKindOfClass(const char* className);
// Makes the widget of a control window (parent widget given) and returns it.
QWidget* CreateControlWidget(Window* w, QWidget* parent);
// The control's text with the mnemonic letter, for the dialog manager: 0 if none.
QChar MnemonicOf(Window* w);
// Acts on a control as its mnemonic does (click a button, focus the next control).
void ActivateMnemonic(Window* dialog, Window* control);

// ---- paint.cpp ----------------------------------------------------------------------

// Adds an area to the invalid region (client coordinates).
void InvalidateRegion(Window* w, const QRegion& region, bool erase);
// The next visible window with an invalid area, or null.
Window* NextWindowToPaint();
// Fills the client image with the class brush (new windows, grown areas).
void EraseSurface(Window* w, const QRegion& region);

// ---- the widget wrapper --------------------------------------------------------------

// Every widget of a window is one of these: it routes events to the window's procedure
// first and forgets the window when the toolkit deletes it.
template <class T>
class Hosted : public T
{
  public:
    HWND win = nullptr; // the window's handle: a destroyed window's is refused

    template <class... A>
    explicit Hosted(A... args) : T(args...)
    {
    }
    ~Hosted() override
    {
        if (Window* w = LiveWindow(win)) {
            DetachWidget(w);
        }
    }
    static bool Deliver(QWidget* widget, QEvent* event)
    {
        return static_cast<Hosted<T>*>(widget)->T::event(event);
    }

  protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::DeferredDelete) {
            return T::event(e); // deletes this widget: nothing may follow
        }
        Window* w = LiveWindow(win);
        if (w != nullptr && RouteWidgetEvent(w, this, e)) {
            return true;
        }
        bool r = T::event(e);
        if (Window* after = LiveWindow(win)) {
            AfterWidgetEvent(after, this, e);
        }
        return r;
    }
};
