// Static controls: text broken into lines at words (left, centred or right) or a picture. They are
// transparent, so the parent's drawing shows around the text.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/gdi_internal.h"
#include "platform/window.h"

#include <QLabel>
#include <QPixmap>

namespace
{

Qt::Alignment AlignmentOf(DWORD style)
{
    switch (style & 0x0003) {
        case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
        default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

} // namespace

QWidget* CreateStaticWidget(Window* w, QWidget* parent)
{
    Hosted<QLabel>* label = new Hosted<QLabel>(parent);
    label->win = HandleOf(w);
    w->deliver = &Hosted<QLabel>::Deliver;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(AlignmentOf(w->style));
    // A text static breaks its text into lines at word boundaries, as Win32's left,
    // centred and right statics do; a text longer than one line keeps its end.
    label->setWordWrap(true);
    label->setFocusPolicy(Qt::NoFocus);
    if ((w->style & SS_BITMAP) != SS_BITMAP) {
        label->setText(WithoutMnemonic(w->text.c_str()));
    }
    return label;
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    QLabel* label = static_cast<QLabel*>(w->widget);
    switch (message) {
        case WM_SETTEXT:
            DefWindowProc(hwnd, message, wParam, lParam);
            label->setText(WithoutMnemonic(w->text.c_str()));
            return TRUE;
        case STM_SETIMAGE: {
            HBITMAP previous = (HBITMAP)w->control;
            w->control = (void*)lParam;
            if (lParam != 0) {
                label->setPixmap(QPixmap::fromImage(PlatformImageOf((HBITMAP)lParam)));
            } else {
                label->clear();
            }
            return (LRESULT)previous;
        }
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
