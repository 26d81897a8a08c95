#pragma once

#include <QLockFile>
#include <QString>

namespace knit {

// The mark that one copy of the program is running: a lock file in the
// temporary folder (QDir::tempPath(), which honours TMPDIR and TEMP). A second
// copy sees the lock and must end; the lock goes with the process that holds
// it, also when that process is killed (its process ID no longer runs, so the
// next start takes the lock over).
class SingleInstance {
public:
    // folder: where the lock file lives; empty means the temporary folder.
    explicit SingleInstance(const QString& name, const QString& folder = {});
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock (now or already); false when
    // another running process holds it.
    bool tryAcquire();
    QString lockFilePath() const { return m_lock.fileName(); }

private:
    QLockFile m_lock;
};

} // namespace knit
