/*
 * Finds the folder that holds the program's system-wide settings, from the Windows API or an
 * environment variable.
 */
#include "SystemDirectory.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace knit {

QString systemDirectory()
{
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    // A length above MAX_PATH means the buffer was too small; that case and a failed call both
    // give "".
    if (length == 0 || length > MAX_PATH)
        return {};
    return QString::fromWCharArray(buffer, static_cast<int>(length));
#else
    const QString configured = qEnvironmentVariable("KNITFLOOR_SYSTEM_DIR");
    return configured.isEmpty() ? QStringLiteral("/etc/knitfloor") : configured;
#endif
}

} // namespace knit
