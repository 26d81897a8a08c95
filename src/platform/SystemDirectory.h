#pragma once

#include <QString>

namespace knit {

// Where the settings file and knitfloor.ini live: the Windows system
// directory in native form ("" when it can't be read); elsewhere the folder
// named by KNITFLOOR_SYSTEM_DIR, or /etc/knitfloor.
QString systemDirectory();

} // namespace knit
