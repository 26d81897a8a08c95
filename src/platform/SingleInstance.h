#pragma once

#include <QLockFile>
#include <QString>

namespace knit {

// The mark that one copy of the program is running: a lock file in a folder
// only this account can write, so that no other account can take the lock
// first and keep the program from starting. A second copy sees the lock and
// must end; the lock goes with the process that holds it, also when that
// process is killed (its process ID no longer runs, so the next start takes
// the lock over).
class SingleInstance {
public:
    // folder: where the lock file lives; empty means privateLockFolder().
    explicit SingleInstance(const QString& name, const QString& folder = {});
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Lock {
        Held,          // this process holds the lock (now or already)
        HeldByAnother, // another running copy holds it
        NotCreated,    // the lock file could not be made: failure() says why
    };
    Lock acquire();
    // True when this process holds the lock (now or already).
    bool tryAcquire() { return acquire() == Lock::Held; }
    // Why the lock file could not be made (after Lock::NotCreated).
    QString failure() const;
    QString lockFilePath() const { return m_lock.fileName(); }

    // The account's own runtime folder (XDG_RUNTIME_DIR on Linux, which
    // belongs to the account and is closed to others; Qt makes one with mode
    // 0700 where the session has none), or when there is none, a folder of
    // the program's own among the account's data, made closed to others.
    // Never the shared temporary folder.
    static QString privateLockFolder();

private:
    QLockFile m_lock;
};

} // namespace knit
