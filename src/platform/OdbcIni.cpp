#include "OdbcIni.h"

#ifndef Q_OS_WIN
#include <odbcinst.h>
#endif

namespace knit {

bool setSystemOdbcIniValue(const QString& section, const QString& name, const QString& value)
{
#ifdef Q_OS_WIN
    Q_UNUSED(section);
    Q_UNUSED(name);
    Q_UNUSED(value);
    return false;
#else
    // The configuration mode is process-wide state of the installer library:
    // system data sources for this write, back to the default (user, then
    // system) afterwards so that connections made later look up as usual.
    if (!SQLSetConfigMode(ODBC_SYSTEM_DSN))
        return false;
    const QByteArray s = section.toUtf8();
    const QByteArray n = name.toUtf8();
    const QByteArray v = value.toUtf8();
    // A null value removes the entry.
    const bool ok = SQLWritePrivateProfileString(s.constData(), n.constData(), value.isNull() ? nullptr : v.constData(),
                                                 "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return ok;
#endif
}

} // namespace knit
