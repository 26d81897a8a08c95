/*
 * Gives boxes their fallback title: the application name, or "knitfloor" when it is empty.
 */
#include "MessageService.h"

#include <QCoreApplication>

namespace knit {

QString programTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("knitfloor") : name;
}

} // namespace knit
