#pragma once

// Reading printed labels back: zbarimg on a label picture.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace labelscan {

inline QString zbarimg()
{
    return QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
}

// The barcodes zbarimg finds in a picture, one per line ("" when none).
inline QString scan(const QString& png)
{
    QProcess p;
    p.start(zbarimg(), {QStringLiteral("--nodbus"), QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!p.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace labelscan
