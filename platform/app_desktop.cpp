// What ties the program's windows to its desktop entry: the entry's name (the window
// class and the application id the desktop matches it by) and the window icon.
#include "platform/app.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/resource.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

BOOL SetDesktopIdentity(const char* desktopEntry, HINSTANCE instance, UINT iconBitmap)
{
    if (QGuiApplication::instance() == nullptr || desktopEntry == nullptr) {
        return FALSE;
    }
    QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopEntry));
    HBITMAP bitmap = LoadBitmap(instance, iconBitmap);
    if (bitmap == nullptr) {
        return FALSE;
    }
    const QImage image = PlatformImageOf(bitmap);
    DeleteObject(bitmap);
    if (image.isNull()) {
        return FALSE;
    }
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    return TRUE;
}
