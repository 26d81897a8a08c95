#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace knit {

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_lock(QDir(folder.isEmpty() ? privateLockFolder() : folder).filePath(name + QStringLiteral(".lock")))
{
    // The lock is held for the whole run: only a holder that no longer runs
    // makes it stale, never its age.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}

QString SingleInstance::privateLockFolder()
{
    // Qt checks that the runtime folder belongs to this account and closes
    // it to others; it gives none when it cannot.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(own);
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return own;
}

} // namespace knit
