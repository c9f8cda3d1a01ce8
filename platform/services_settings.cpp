// The per-user settings store: registry-style keys kept as QSettings files in the
// user's configuration directory.
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cstring>

// Keeps registry-style keys in INI files: a key path is resolved to a settings file and a group,
// and the handle given out is a heap copy of that pair. Opening or creating a key allocates the
// handle, and closing it frees it. Queries and writes build their own QSettings on the handle's
// file, so no settings object outlives a call. Results come back as return codes, and the thread's
// last error is not set here.
struct SettingsKey {
    QString file;  // the settings file of the application key
    QString group; // sub keys below it, joined by "/"; empty for the application key
};

namespace
{

// Only the address counts, as the value of HKEY_CURRENT_USER; the fields stay empty.
SettingsKey gCurrentUser;

// Splits "SOFTWARE\<organisation>\<application>[\<sub key>...]" into its settings
// file and group. Returns false for any other form, so that no key path can name a
// file outside the configuration directory.
bool ResolveKey(HKEY root, const char* path, SettingsKey* out)
{
    if (root != HKEY_CURRENT_USER || path == nullptr) {
        return false;
    }
    // Empty parts are dropped, so doubled or trailing backslashes do not change which key is
    // meant.
    const QStringList parts = QString::fromUtf8(path).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[0].compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive)) {
        return false;
    }
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(QLatin1Char('/'))) {
            return false;
        }
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // "SOFTWARE\Org\App\View\Font" gives Org/App.conf below the configuration directory and the
    // group "View/Font"; without the last two parts the group is empty.
    out->file =
        config + QLatin1Char('/') + parts[1] + QLatin1Char('/') + parts[2] + QLatin1String(".conf");
    out->group = parts.mid(3).join(QLatin1Char('/'));
    return true;
}

QString ValueKey(const SettingsKey* key, const char* name)
{
    const QString value = QString::fromUtf8(name != nullptr ? name : "");
    return key->group.isEmpty() ? value : key->group + QLatin1Char('/') + value;
}

// The root is no open key: it names no file, and being a static object it must never reach the
// delete in RegCloseKey.
bool IsOpenKey(HKEY key)
{
    return key != nullptr && key != HKEY_CURRENT_USER;
}

} // namespace

HKEY const HKEY_CURRENT_USER = &gCurrentUser;

LONG RegOpenKeyEx(HKEY root, const char* path, DWORD options, DWORD access, HKEY* key)
{
    (void)options;
    (void)access;
    if (key == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *key = nullptr;
    SettingsKey resolved;
    if (!ResolveKey(root, path, &resolved)) {
        return ERROR_INVALID_PARAMETER;
    }
    // Only the file is tested, so a sub key without values opens too; its absence shows when a
    // value is queried.
    if (!QFileInfo::exists(resolved.file)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *key = new SettingsKey(resolved);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY root, const char* path, DWORD reserved, const char* className,
                    DWORD options, DWORD access, void* security, HKEY* key, DWORD* disposition)
{
    (void)reserved;
    (void)className;
    (void)options;
    (void)access;
    (void)security;
    if (key == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *key = nullptr;
    SettingsKey resolved;
    if (!ResolveKey(root, path, &resolved)) {
        return ERROR_INVALID_PARAMETER;
    }
    DWORD how = REG_OPENED_EXISTING_KEY;
    if (!QFileInfo::exists(resolved.file)) {
        QFile file(resolved.file);
        // The folder has to exist before the open can create the file. The empty file left here is
        // what lets a later RegOpenKeyEx succeed.
        if (!QDir().mkpath(QFileInfo(resolved.file).absolutePath()) ||
            !file.open(QIODevice::WriteOnly)) {
            return ERROR_ACCESS_DENIED;
        }
        how = REG_CREATED_NEW_KEY;
    }
    if (disposition != nullptr) {
        *disposition = how;
    }
    *key = new SettingsKey(resolved);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size)
{
    (void)reserved;
    if (!IsOpenKey(key)) {
        return ERROR_INVALID_PARAMETER;
    }
    QSettings settings(key->file, QSettings::IniFormat);
    const QString valueKey = ValueKey(key, name);
    if (!settings.contains(valueKey)) {
        return ERROR_FILE_NOT_FOUND;
    }
    const QByteArray value = settings.value(valueKey).toString().toUtf8();
    const DWORD length = (DWORD)value.size();
    if (type != nullptr) {
        *type = REG_SZ;
    }
    // Without a buffer this is a size query; the length excludes a terminating zero.
    if (data == nullptr) {
        if (size != nullptr) {
            *size = length;
        }
        return ERROR_SUCCESS;
    }
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const DWORD room = *size;
    *size = length;
    if (length > room) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.constData(), length);
    // A 5-byte value gets its zero in a buffer of 6, none in a buffer of 5, and ERROR_MORE_DATA
    // with the size set to 5 in a buffer of 4. Callers must go by the size.
    if (length < room) {
        data[length] = 0;
    }
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size)
{
    (void)reserved;
    if (!IsOpenKey(key) || type != REG_SZ || (data == nullptr && size != 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    // One terminating zero counted in the size is not stored: "abc" passed with size 4 is kept as
    // 3 bytes.
    if (size > 0 && data[size - 1] == 0) {
        --size;
    }
    QSettings settings(key->file, QSettings::IniFormat);
    settings.setValue(ValueKey(key, name),
                      QString::fromUtf8(reinterpret_cast<const char*>(data), (int)size));
    // Writes to disk now, so that status() can report a failure; left to the destructor, it would
    // come after the result is chosen.
    settings.sync();
    return settings.status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key)
{
    if (!IsOpenKey(key)) {
        return ERROR_INVALID_PARAMETER;
    }
    delete key;
    return ERROR_SUCCESS;
}
