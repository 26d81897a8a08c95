#pragma once

#include "platform/Clock.h"

#include <QMap>
#include <QString>

#include <memory>

namespace knit::standin {

class StandInThread;
struct StandInControl;

// A SQL Server stand-in for tests and development: a TDS 7.4 server on
// 127.0.0.1 that the FreeTDS ODBC driver logs in to, running every batch on
// an embedded store through the program's own T-SQL dialect and keeping SQL
// Server's rules:
//  - a batch is compiled whole before any of it runs: a syntax error,
//    SQLite's own syntax (LIMIT, ||, "strings", ...), an unknown function,
//    column or variable runs none of it (102, 207, 195, 137, ...); a table
//    the store lacks is resolved when its statement is reached (208 ends
//    the batch there); TOP n and TOP (n) run;
//  - the announced collation Korean_Wansung_CI_AS and its code page 949: a
//    plain literal ('...') keeps only what the code page holds ('?' for the
//    rest), N'...' keeps everything, varchar and char columns keep what the
//    code page holds, char(n) and nchar(n) keep their padding in expressions
//    and compare without it;
//  - run-time errors with SQL Server's numbers and reach: 2627, 515, 2628
//    (too long for its column; blanks beyond the length dropped), 8115 (a
//    CONVERT that does not fit), 547 and 1222 end their statement; 208 at
//    run time ends the batch; 1205 and an error in a trigger (3616) end it
//    and roll back; XACT_ABORT ON rolls back and ends the batch on any
//    run-time error;
//  - the session: SET NOCOUNT lasting across batches, trigger counts as
//    DONEINPROC, @@ROWCOUNT, @@TRANCOUNT, transaction-manager requests,
//    3902/3903, SAVE TRAN and ROLLBACK TRAN to a savepoint (628, 6401),
//    LOCK_TIMEOUT;
//  - locks: sp_getapplock (@LockOwner Transaction or Session) and
//    sp_releaseapplock (1223 for a lock not held), WITH (UPDLOCK, HOLDLOCK),
//    with waits, timeouts and deadlock victims;
//  - LIKE with SQL Server's patterns ([a-f], [^a], case-insensitive).
// It offers no encryption.
//
// What it still leaves out (a test that needs one of these must not rely on
// the stand-in for it):
//  - 8134 (divide by zero: SQLite gives NULL) and 245 (a text that is no
//    number where one is needed: SQLite reads its leading digits or 0); no
//    statement of the terminal divides or converts text to a number;
//  - comparisons without case (CI) and ignoring trailing blanks for varchar
//    and nvarchar columns (SQLite compares them exactly; char and nchar
//    compare without their blanks);
//  - 8115 for an int column given a number beyond int, and numeric
//    precision: numbers are stored as SQLite holds them;
//  - row and key-range locks: two transactions' writes take turns on the
//    whole store (see LockTable), reads never wait for a writer;
//  - an application lock's count per owner (a second sp_getapplock of the
//    same resource is one lock; one sp_releaseapplock frees it) and
//    @DbPrincipal;
//  - prepared statements and RPC requests, encryption, nvarchar(max) beyond
//    4000 characters, other collations than Korean_Wansung_CI_AS.
//
// It runs in a thread of its own, so a test's thread may block inside an
// ODBC call while the stand-in answers; every session (client connection)
// has its own connection to the one store file. All calls below are
// thread-safe.
//
//     SqlServerStandIn server;
//     server.start(storeFile, clock);
//     auto db = knit::db::openOdbc(server.connectionString());
//     server.failNextAsDeadlock(QStringLiteral("INSERT INTO MK_DAYMAKE"));
//
// Sessions are named by their server process id, which a client reads with
// SELECT @@SPID.
class SqlServerStandIn {
public:
    SqlServerStandIn();
    ~SqlServerStandIn(); // stops it
    SqlServerStandIn(const SqlServerStandIn&) = delete;
    SqlServerStandIn& operator=(const SqlServerStandIn&) = delete;

    // Serves an existing store file (opened as the program opens it: its
    // triggers, functions and procedures, GETDATE() from clock, the system
    // clock when null). Port 0: one chosen by the system. Throws
    // std::runtime_error when the store cannot be opened or the port not bound.
    // The clock is read on the stand-in's thread: set a ManualClock only
    // while no statement runs.
    //
    void start(const QString& storeFile, std::shared_ptr<const Clock> clock = nullptr, quint16 port = 0);
    // Closes every session (their transactions roll back) and the listener.
    void stop();
    bool isRunning() const;

    quint16 port() const;
    // The server setting that names the stand-in: "127.0.0.1,PORT".
    QString server() const;
    // The program's own FreeTDS connection string for the stand-in
    // (knit::db::sqlServerConnectionString with the FreeTDS driver).
    QString connectionString(const QString& database = QStringLiteral("KNIT"),
                             const QString& user = QStringLiteral("floor"),
                             const QString& password = QStringLiteral("floor")) const;

    // Why the stand-in cannot be reached through the program's driver: ""
    // when the FreeTDS ODBC driver is registered with the driver manager,
    // otherwise what to install. Tests over the stand-in fail on it, never
    // skip.
    static QString freeTdsDriverMissing();

    // --- Faults. Statement texts are matched by containment, ignoring case.

    // The next statement (of any session) whose text contains `text` makes
    // its session the deadlock victim instead of running: the server rolls
    // the session's transaction back (ENVCHANGE rollback), answers error
    // 1205 class 13 and ends the batch.
    void failNextAsDeadlock(const QString& text);
    // While on, a cancel (attention) is never acknowledged: the driver waits
    // for an answer that does not come.
    void ignoreCancels(bool on);
    // The next commit (transaction-manager commit or COMMIT text) is never
    // answered and nothing more comes over that link; the socket stays open
    // and the transaction is left as it was (rolled back when the client
    // finally hangs up).
    void silenceNextCommit();
    enum class DropPoint {
        BeforeStatement, // the statement does not run
        AfterStatement,  // it runs (and, outside a transaction, commits); its answer is lost
    };
    // The next statement whose text contains `text` closes its session's
    // socket, before or after running. An open transaction rolls back, as on
    // SQL Server when a client's link drops.
    void dropLinkAt(const QString& text, DropPoint point);
    // Every answer is held this long before it is sent (0: none).
    void setRoundTripDelay(int milliseconds);
    // Whether a fault armed above has not been met yet (a test that arms one
    // checks that its statement came by).
    bool faultPending() const;

    // Sessions parked on a lock right now; a test waits for a session to be
    // parked before it lets the lock go. waitForWaiting polls (every few ms)
    // until `count` sessions wait, false after timeoutMs.
    int waitingSessions() const;
    bool waitForWaiting(int count, int timeoutMs = 5000) const;

    // --- The SQL batches received from every session, in order, while
    // recording is on (off at first); takeBatches() hands them over and
    // starts a new list.
    void recordBatches(bool on);
    QStringList takeBatches();

    // --- Round trips: requests received per session (spid), pre-login and
    // login included, since the last reset.
    QMap<int, qint64> roundTrips() const;
    qint64 roundTrips(int spid) const;
    qint64 totalRoundTrips() const;
    void resetRoundTrips();

private:
    std::shared_ptr<StandInControl> m_control;
    std::unique_ptr<StandInThread> m_thread;
};

} // namespace knit::standin
