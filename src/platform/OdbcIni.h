#pragma once

#include <QString>

namespace knit {

// Sets one value in the system-wide unixODBC data source file (odbc.ini in
// the folder ODBCSYSINI names, /etc by default) through unixODBC's installer
// API: the section is created when missing, the value replaced when present,
// and every other section and value stays as it is; a null value (QString())
// removes the value. Returns false when the
// file cannot be written (for example without the rights for /etc, or when
// the file is missing: the library does not create it; unixODBC's package
// installs an empty one). On
// Windows, where data sources live in the registry, it does nothing and
// returns false.
bool setSystemOdbcIniValue(const QString& section, const QString& name, const QString& value);

} // namespace knit
