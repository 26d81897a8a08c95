#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace knit {

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_lock(QDir(folder.isEmpty() ? privateLockFolder() : folder).filePath(name + QStringLiteral(".lock")))
{
    // The lock is held for the whole run: only a holder that no longer runs
    // makes it stale, never its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Lock SingleInstance::acquire()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return Lock::Held;
    // Only a lock file that exists and belongs to a running process means
    // another copy; a folder that cannot be written or a full disk does not.
    return m_lock.error() == QLockFile::LockFailedError ? Lock::HeldByAnother : Lock::NotCreated;
}

QString SingleInstance::failure() const
{
    const QFileInfo folder(QFileInfo(m_lock.fileName()).absolutePath());
    QString why;
    if (!folder.isDir())
        why = QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
    else if (m_lock.error() == QLockFile::PermissionError)
        why = QStringLiteral("the folder %1 cannot be written").arg(folder.filePath());
    else
        why = QStringLiteral("it could not be written (is the disk full?)");
    return QStringLiteral("The lock file %1 cannot be created: %2.").arg(m_lock.fileName(), why);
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
