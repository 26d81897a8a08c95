#include "SingleInstance.h"

#include <QDir>

namespace knit {

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_lock(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(name + QStringLiteral(".lock")))
{
    // The lock is held for the whole run: only a holder that no longer runs
    // makes it stale, never its age.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}

} // namespace knit
