#include "EmbeddedStore.h"

namespace knit::db {

std::shared_ptr<DbConnection> openEmbeddedStore(const QString& path, std::shared_ptr<const Clock>, EmbeddedOptions)
{
    throw DbError(QStringLiteral("The embedded store is not available yet: %1").arg(path));
}

void createEmbeddedStore(const QString& path)
{
    throw DbError(QStringLiteral("The embedded store is not available yet: %1").arg(path));
}

} // namespace knit::db
