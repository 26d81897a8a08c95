#pragma once

// Points the terminal's system directory (KNITFLOOR_SYSTEM_DIR, where the
// settings file is looked for) at a folder, and puts the previous value back
// (or none) when it ends, so no test reads or writes the machine's own.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class SystemDirScope {
public:
    explicit SystemDirScope(const QString& dir) : m_saved(qgetenv("KNITFLOOR_SYSTEM_DIR"))
    {
        qputenv("KNITFLOOR_SYSTEM_DIR", dir.toLocal8Bit());
    }
    ~SystemDirScope()
    {
        if (m_saved.isNull())
            qunsetenv("KNITFLOOR_SYSTEM_DIR");
        else
            qputenv("KNITFLOOR_SYSTEM_DIR", m_saved);
    }
    SystemDirScope(const SystemDirScope&) = delete;
    SystemDirScope& operator=(const SystemDirScope&) = delete;

private:
    QByteArray m_saved;
};
