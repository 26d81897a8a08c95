#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace knit::standin {

// Lock modes with SQL Server's compatibility: shared with shared and update;
// update with shared only; exclusive with nothing.
enum class LockMode { Shared, Update, Exclusive };

// How long a lock lasts: to the statement's end, to the transaction's end, or
// (an application lock of @LockOwner = 'Session') until it is released or the
// session ends. A lock asked for again keeps the longer of the two.
enum class LockOwner { Statement, Transaction, Session };

// The lock manager of the stand-in: named resources held by sessions, a FIFO
// queue of waiters per resource and a wait-for graph checked on every new
// wait. All calls come from the stand-in's one thread.
//
// What it models is only what the terminal's locking statements meet:
// application locks, the key-range lock of a read WITH (UPDLOCK, HOLDLOCK)
// (one resource per table read, since the table has no index that starts with
// the read's columns), and the store's write lock (one resource for the whole
// store: SQLite serialises writers, so a transaction holds it from its first
// write to its end, and writes of two transactions never overlap even where
// SQL Server's row locks would let them). Row and page locks, lock
// escalation, the shared locks of plain reads (they read committed rows
// without waiting for a writer) and key ranges narrower than a table are not
// modelled. A write holds its table (the one the statement names, not those
// its triggers write) exclusively to its transaction's end, so it waits for a
// locking read of that table and such reads wait for it, as SQL Server's
// key-range and key locks would make them.
class LockTable {
public:
    using Session = int;
    enum class Outcome { Granted, Waiting, Deadlock };

    // Called when a queued request is granted.
    explicit LockTable(std::function<void(Session)> granted) : m_granted(std::move(granted)) {}

    // Grants at once, queues the session (Waiting) or, when that wait would
    // close a cycle of waits, refuses it (Deadlock): the newest waiter is the
    // victim. A lock the session already holds in a mode at least as strong
    // is granted at once.
    Outcome request(Session session, const QString& resource, LockMode mode, LockOwner owner);
    // Ends a wait that timed out or was cancelled.
    void cancelWait(Session session);
    // Releases the session's locks of one statement (not those held longer).
    void releaseStatementLocks(Session session);
    // Releases the session's locks of its transaction and statement, not
    // those the session owns.
    void releaseTransactionLocks(Session session);
    // Releases one lock of the session, whatever its owner; false when the
    // session does not hold it.
    bool release(Session session, const QString& resource);
    // Releases everything the session holds and ends its wait.
    void releaseAll(Session session);

    bool holds(Session session, const QString& resource) const;

private:
    struct Hold {
        LockMode mode;
        LockOwner owner;
    };
    struct Wait {
        Session session;
        LockMode mode;
        LockOwner owner;
    };
    struct Resource {
        std::map<Session, Hold> holders;
        std::vector<Wait> queue;
    };

    static bool compatible(LockMode a, LockMode b);
    static int strength(LockMode mode);
    bool grantableNow(const Resource& r, Session session, LockMode mode) const;
    std::vector<Session> blockersOf(Session session) const;
    bool reaches(Session from, Session target, std::vector<Session>& seen) const;
    void grantWaiters();
    void releaseUpTo(Session session, LockOwner owner);

    std::function<void(Session)> m_granted;
    QHash<QString, Resource> m_resources;
    QHash<Session, QString> m_waiting; // session -> resource it waits for
};

} // namespace knit::standin
