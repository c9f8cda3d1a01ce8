// The control files of the layer: one widget maker and one built-in procedure per control
// kind, and the helpers they share. Only files inside platform/ include this header.
#pragma once

#include "platform/types.h"
#include "platform/window_internal.h"

class QWidget;

// Sends WM_COMMAND with the control's id and `code` to its parent.
void NotifyParent(Window* w, WORD code);
// What every control procedure does with keys: hands the key to the widget unless it is
// one the widget must not act on (Tab always: focus moves only as the program or the
// dialog manager says).
void DeliverControlKey(Window* w, UINT message, WPARAM virtualKey);
// UTF-8 of a toolkit string.
std::string Utf8(const QString& s);
// A control text without its mnemonic marks ("&&" stays one "&").
QString WithoutMnemonic(const char* text);

QWidget* CreateButtonWidget(Window* w, QWidget* parent);
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateStaticWidget(Window* w, QWidget* parent);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateEditWidget(Window* w, QWidget* parent);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateListBoxWidget(Window* w, QWidget* parent);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateComboBoxWidget(Window* w, QWidget* parent);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateListViewWidget(Window* w, QWidget* parent);
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateScrollBarWidget(Window* w, QWidget* parent);
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
