#pragma once

#include "BatchSplit.h"
#include "StandInLocks.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

namespace knit::standin {

class Server;

// One session's side of the shared lock table: its requests, the wait of a
// statement parked on a lock (with the session's lock timeout) and the
// statement's locks released when it ends. A parked statement runs again
// from its start when its lock is granted or its wait times out; the
// request then answers Granted (waited() tells it came after a wait) or
// TimedOut.
class SessionLocks : public QObject {
    Q_OBJECT
public:
    enum class Acquired { Granted, Parked, TimedOut, Deadlock };

    // resume: called when a parked request was granted or timed out.
    SessionLocks(Server& server, int spid, std::function<void()> resume);
    ~SessionLocks() override; // gives every lock back and ends any wait

    // Granted, parked (timeoutMs < 0: waits for ever; 0: times out at once)
    // or refused as a deadlock victim.
    Acquired acquire(const QString& resource, LockMode mode, LockOwner owner, int timeoutMs);
    // The server granted the parked request: the statement goes on.
    void granted();
    // A cancel: the parked wait is given up and the statement's locks go.
    void cancel();
    // The statement ended: its own locks go, the next one starts afresh.
    void endStatement();
    // A new batch starts: no statement is resumed.
    void startBatch();
    // The transaction ended: its locks go, not those the session owns.
    void releaseTransactionLocks();
    // sp_releaseapplock: one lock goes; false when it was not held.
    bool release(const QString& resource);

    bool parked() const { return m_parked; }
    // The current statement runs again after a wait.
    bool resumed() const { return m_resumed; }
    // Its lock was granted after waiting.
    bool waited() const { return m_waited; }

private:
    void waitTimedOut();
    void setParked(bool parked);
    void clearStatement();

    Server& m_server;
    const int m_spid;
    std::function<void()> m_resume;
    QTimer m_timer;
    bool m_parked = false;
    bool m_resumed = false;
    bool m_waited = false;
    bool m_timedOut = false;
};

// The named arguments of sp_getapplock and sp_releaseapplock as a statement
// gives them: @Resource, @LockMode (Shared, Update, Exclusive; nothing for
// another mode), @LockOwner (Transaction when absent; nothing for another
// owner) and @LockTimeout (ms). A variable stands for its value in
// `variables` (upper-cased names).
struct AppLockCall {
    QString resource;
    std::optional<LockMode> mode;
    std::optional<LockOwner> owner;
    std::optional<int> timeoutMs;
};
AppLockCall readAppLockCall(const BatchStatement& statement, size_t firstArgument,
                            const QHash<QString, QVariant>& variables);

// The tables a statement reads WITH (UPDLOCK ...): the name before WITH, or
// before its alias.
QStringList hintedTables(const std::vector<db::TsqlToken>& tokens);

// The table an INSERT, UPDATE or DELETE writes ("" for other statements):
// the first name after INSERT [INTO], UPDATE or DELETE [FROM], without DBO.
QString writtenTable(const BatchStatement& statement);

} // namespace knit::standin
