#pragma once

#include <QString>

namespace knit {

// Sets a string value under HKEY_LOCAL_MACHINE\<key>, creating the key when
// missing. The value name is taken as it stands (it may hold a backslash,
// as a server's instance name does). Returns false when the key cannot be
// created or the value cannot be written (for example without the rights).
// Elsewhere than on Windows it does nothing and returns false.
bool setLocalMachineString(const QString& key, const QString& valueName, const QString& data);

} // namespace knit
