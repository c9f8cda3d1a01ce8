// Controls: real toolkit widgets made with CreateWindowEx (or a dialog template) from the
// class names below (compared without regard to case). They tell their parent what
// happened with WM_COMMAND (control id in the low word, code in the high word, the
// control in lParam) or WM_NOTIFY. WM_SETFONT changes a control's font.
#pragma once

#include "platform/message.h"
#include "platform/export.h"
#include "platform/types.h"

PLATFORM_API extern const char* const WC_BUTTON;   // "Button"
PLATFORM_API extern const char* const WC_STATIC;   // "Static"
PLATFORM_API extern const char* const WC_EDIT;     // "Edit"
PLATFORM_API extern const char* const WC_LISTBOX;  // "ListBox"
PLATFORM_API extern const char* const WC_COMBOBOX; // "ComboBox"
PLATFORM_API extern const char* const WC_LISTVIEW; // "SysListView32"
extern const char* const WC_SCROLLBAR;             // "ScrollBar"

// ---- Buttons, check boxes, radio buttons, group boxes --------------------------------

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0005;
constexpr DWORD BS_GROUPBOX = 0x0006;
constexpr DWORD BS_TYPEMASK = 0x000F;

constexpr UINT BM_GETCHECK = 0x0100;
constexpr UINT BM_SETCHECK = 0x0101; // wParam BST_*; sends nothing
constexpr UINT BM_CLICK = 0x0102;    // as if clicked: toggles an auto box, then BN_CLICKED
constexpr UINT BM_SETSTYLE = 0x0103; // wParam: the new type (e.g. BS_DEFPUSHBUTTON)
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// ---- Static text and pictures ---------------------------------------------------------

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_BITMAP = 0x0010;
// lParam: HBITMAP, shown as it is now (the handle stays the caller's); returns the
// previous handle.
constexpr UINT STM_SETIMAGE = 0x0110;
constexpr UINT IMAGE_BITMAP = 0;

// ---- Single-line edit -----------------------------------------------------------------

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_UPPERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0100;
constexpr DWORD ES_READONLY = 0x0200;

constexpr UINT EM_GETSEL = 0x0120;    // start in the low, end in the high word of the result
constexpr UINT EM_SETSEL = 0x0121;    // wParam start, lParam end; (0, -1) selects all
constexpr UINT EM_LIMITTEXT = 0x0122; // wParam: most characters (0: no limit)
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;

// ---- List box -------------------------------------------------------------------------

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0004;
constexpr DWORD LBS_EXTENDEDSEL = 0x0008; // Shift extends, Ctrl adds

constexpr UINT LB_ADDSTRING = 0x0140; // lParam: text; returns the index
constexpr UINT LB_RESETCONTENT = 0x0143;
constexpr UINT LB_SETSEL = 0x0144; // wParam TRUE/FALSE, lParam index (-1: all)
constexpr UINT LB_GETSEL = 0x0146;
// wParam index, lParam a buffer of kListTextBytes; returns the bytes copied. Unlike Win32
// it never writes more than kListTextBytes (a longer text is cut at a whole character).
constexpr UINT LB_GETTEXT = 0x0189;
constexpr int kListTextBytes = 256;
constexpr UINT LB_GETCOUNT = 0x014A;
constexpr UINT LB_GETSELCOUNT = 0x014B;
constexpr UINT LB_GETSELITEMS = 0x014C; // wParam room, lParam int array; returns the count
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// ---- Drop-down list combo box ---------------------------------------------------------

constexpr DWORD CBS_DROPDOWNLIST = 0x0001;
constexpr DWORD CBS_SORT = 0x0002;

constexpr UINT CB_GETCOUNT = 0x0162;
constexpr UINT CB_GETCURSEL = 0x0163;
constexpr UINT CB_GETLBTEXT = 0x0164; // wParam index, lParam buffer (room for GETLBTEXTLEN + 1)
constexpr UINT CB_GETLBTEXTLEN = 0x0165;
constexpr UINT CB_ADDSTRING = 0x0160;
constexpr UINT CB_RESETCONTENT = 0x0167;
constexpr UINT CB_SETCURSEL = 0x0168; // sends nothing
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SELENDOK = 9; // a person confirmed a choice (mouse or keyboard)
constexpr WORD CBN_DROPDOWN = 3;
constexpr WORD CBN_CLOSEUP = 4;

// ---- Report-view list ------------------------------------------------------------------

constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0002;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0004; // the selection stays marked without the focus
constexpr DWORD LVS_NOSORTHEADER = 0x0008;

constexpr UINT LVCF_FMT = 0x0004;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0001;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    const char* pszText;
    int cchTextMax;
    int iSubItem;
};

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0002;
constexpr UINT LVIS_FOCUSED = 0x0002;
constexpr UINT LVIS_SELECTED = 0x0001;
struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    char* pszText; // for setting: UTF-8 text; for getting: a buffer of cchTextMax bytes
    int cchTextMax;
    LPARAM lParam;
};

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_SELECTED = 0x0001;
constexpr UINT LVFI_PARAM = 0x0001;
struct LVFINDINFO {
    UINT flags;
    const char* psz;
    LPARAM lParam;
};

constexpr UINT LVM_GETITEMCOUNT = 0x0200;
constexpr UINT LVM_GETITEM = 0x0201;    // lParam LVITEM*: fills what the mask asks
constexpr UINT LVM_SETITEM = 0x0202;    // lParam LVITEM*: text of iSubItem, item data, state
constexpr UINT LVM_INSERTITEM = 0x0203; // lParam LVITEM*: returns the new index or -1
constexpr UINT LVM_DELETEITEM = 0x0204;
constexpr UINT LVM_DELETEALLITEMS = 0x0205;
constexpr UINT LVM_GETNEXTITEM = 0x0206; // wParam start (-1: from the first), lParam LVNI_*
constexpr UINT LVM_FINDITEM = 0x0207;    // wParam start, lParam LVFINDINFO*
constexpr UINT LVM_ENSUREVISIBLE = 0x0208;
constexpr UINT LVM_INSERTCOLUMN = 0x0209; // wParam index, lParam LVCOLUMN*: index or -1
constexpr UINT LVM_GETCOLUMNWIDTH = 0x020A;
constexpr UINT LVM_SETITEMSTATE = 0x020B; // wParam index (-1: all), lParam LVITEM*
constexpr UINT LVM_SETITEMTEXT = 0x020C;  // wParam index, lParam LVITEM*
constexpr UINT LVM_GETITEMTEXT = 0x020D;  // wParam index, lParam LVITEM*: bytes copied
constexpr UINT LVM_GETCOLUMNCOUNT = 0x020E;
// Ours, Win32 has none: appends a whole row in one step. lParam LVROW*: returns the new
// index or -1.
constexpr UINT LVM_APPENDROW = 0x020F;
struct LVROW {
    LPARAM lParam;            // the item data
    int count;                // how many of the first columns `texts` fills
    const char* const* texts; // UTF-8; a null text is an empty cell
};
// Ours: appends `wParam` whole rows in one step, lParam the first of as many LVROWs in a
// row: returns the index of the first new row, or -1 with none appended when one of them
// is not a row.
constexpr UINT LVM_APPENDROWS = 0x0211;
// Ours: the column that type-to-find searches, wParam its index (0 when never set, the
// first column, which is all that Win32 searches). Letters typed in the list within the
// toolkit's keyboard input interval of each other select and show the first row whose
// text in that column starts with them, whatever their case; a typed text that no row
// starts with changes nothing.
constexpr UINT LVM_SETSEARCHCOLUMN = 0x0210;

// Notifications (WM_NOTIFY with an NMLISTVIEW).
constexpr UINT LVN_ITEMCHANGED = 0x0301;
constexpr UINT LVN_COLUMNCLICK = 0x0302; // iSubItem: the column clicked
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

inline int ListView_InsertColumn(HWND list, int index, const LVCOLUMN* column)
{
    return (int)SendMessage(list, LVM_INSERTCOLUMN, (WPARAM)index, (LPARAM)column);
}
inline int ListView_InsertItem(HWND list, const LVITEM* item)
{
    return (int)SendMessage(list, LVM_INSERTITEM, 0, (LPARAM)item);
}
inline void ListView_SetItemText(HWND list, int index, int subItem, const char* text)
{
    LVITEM item = {LVIF_TEXT, index, subItem, 0, 0, const_cast<char*>(text), 0, 0};
    SendMessage(list, LVM_SETITEMTEXT, (WPARAM)index, (LPARAM)&item);
}
inline int ListView_AppendRow(HWND list, const LVROW* row)
{
    return (int)SendMessage(list, LVM_APPENDROW, 0, (LPARAM)row);
}
inline int ListView_AppendRows(HWND list, int count, const LVROW* rows)
{
    return (int)SendMessage(list, LVM_APPENDROWS, (WPARAM)count, (LPARAM)rows);
}
inline BOOL ListView_DeleteAllItems(HWND list)
{
    return (BOOL)SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
}
inline BOOL ListView_DeleteItem(HWND list, int index)
{
    return (BOOL)SendMessage(list, LVM_DELETEITEM, (WPARAM)index, 0);
}
inline int ListView_GetItemCount(HWND list)
{
    return (int)SendMessage(list, LVM_GETITEMCOUNT, 0, 0);
}
inline int ListView_GetNextItem(HWND list, int start, UINT flags)
{
    return (int)SendMessage(list, LVM_GETNEXTITEM, (WPARAM)(intptr_t)start, (LPARAM)flags);
}
inline void ListView_SetItemState(HWND list, int index, UINT state, UINT mask)
{
    LVITEM item = {LVIF_STATE, index, 0, state, mask, nullptr, 0, 0};
    SendMessage(list, LVM_SETITEMSTATE, (WPARAM)(intptr_t)index, (LPARAM)&item);
}
inline BOOL ListView_GetItem(HWND list, LVITEM* item)
{
    return (BOOL)SendMessage(list, LVM_GETITEM, 0, (LPARAM)item);
}
inline BOOL ListView_EnsureVisible(HWND list, int index, BOOL partial)
{
    return (BOOL)SendMessage(list, LVM_ENSUREVISIBLE, (WPARAM)index, (LPARAM)partial);
}

// ---- Scroll bars ------------------------------------------------------------------------

// WM_VSCROLL request codes (low word of wParam; the high word holds the thumb position
// for SB_THUMBTRACK and SB_THUMBPOSITION).
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 7;
constexpr WORD SB_THUMBTRACK = 6;
constexpr WORD SB_TOP = 4;
constexpr WORD SB_BOTTOM = 5;
constexpr WORD SB_ENDSCROLL = 8;

// Which bar: the window's own (WS_VSCROLL, WS_HSCROLL) or a scroll-bar control.
constexpr int SB_HORZ = 1;
constexpr int SB_VERT = 0;
constexpr int SB_CTL = 2;

constexpr UINT SIF_RANGE = 0x0002;
constexpr UINT SIF_PAGE = 0x0004;
constexpr UINT SIF_POS = 0x0001;
constexpr UINT SIF_DISABLENOSCROLL = 0x0010;
constexpr UINT SIF_TRACKPOS = 0x0008;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};

// Sets what the mask names and returns the position, kept within nMin ..
// nMax − max(nPage, 1) + 1. A bar whose page covers its range is disabled when
// SIF_DISABLENOSCROLL is given, hidden otherwise. A window without a bar of that kind
// accepts and keeps the values.
PLATFORM_API int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
PLATFORM_API BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
PLATFORM_API BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
// Returns the previous position.
PLATFORM_API int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
