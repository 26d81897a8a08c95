/*
 * Writes one REG_SZ value under HKEY_LOCAL_MACHINE through the Win32 registry calls on Windows; on
 * other platforms it compiles to a stub that returns false.
 */
#include "WindowsRegistry.h"

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#endif

namespace knit {

bool setLocalMachineString(const QString& key, const QString& valueName, const QString& data)
{
#ifdef Q_OS_WIN
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(key.utf16()), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    // REG_SZ data is counted in bytes and includes the terminating NUL.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    // The UTF-16 text is passed as wide characters because wchar_t is two bytes on Windows, so the
    // byte count matches: "abc" gives (3 + 1) * 2 = 8 bytes.
    const LSTATUS status = RegSetValueExW(handle, reinterpret_cast<LPCWSTR>(valueName.utf16()), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(data.utf16()), bytes);
    // The handle is closed whether or not the write worked, and the result comes from status, read
    // before the close.
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
#else
    Q_UNUSED(key);
    Q_UNUSED(valueName);
    Q_UNUSED(data);
    return false;
#endif
}

} // namespace knit
