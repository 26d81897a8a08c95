#pragma once

#include "RecordAccess.h"

#include <functional>

namespace knit {

// One transaction on a RecordAccess for the length of a scope: begins when
// constructed, commits only when told to, and rolls back when the scope ends
// any other way (an early return, an exception), so no change is left half
// done on a long-lived connection.
//
//   TransactionGuard transaction(db);        // throws DataAccessError if refused
//   if (!db.Execute(statement)) return ...;   // rolled back on the way out
//   if (!transaction.commit()) show(db.lastError()) ...;
//
// Transactions do not nest (see RecordAccess): a guard inside another
// guard's scope on the same connection throws from its constructor.
class TransactionGuard {
public:
    explicit TransactionGuard(RecordAccess& db);
    ~TransactionGuard();
    TransactionGuard(TransactionGuard&& other) noexcept;
    TransactionGuard& operator=(TransactionGuard&& other) noexcept;
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // True when the changes are committed. A commit that fails has been
    // rolled back and gives false; the reason is in the RecordAccess's
    // lastError(). Either way the guard is settled afterwards.
    bool commit();
    // The batch's statements and the commit in one request where the
    // connection can (SQL Server: one batch, whose answer is the whole
    // change's outcome); results as RecordAccess::CommitTransWith leaves
    // them. False like commit(); a lost answer throws db::ChangeInDoubt.
    bool commitWith(const StatementBatch& batch);
    bool commitWith(const Statement& change) { return commitWith(StatementBatch().change(change)); }
    // Undoes the changes now; false (reason in lastError()) when the
    // connection could not roll back.
    bool rollback();
    // Begun and neither committed nor rolled back yet.
    bool isOpen() const { return m_db != nullptr; }

private:
    // Ends the transaction with `end` (CommitTrans, RollbackTrans, ...);
    // whenSettled for a guard that has nothing left to end.
    bool settle(const std::function<void(RecordAccess&)>& end, bool whenSettled);
    void settleByRollback() noexcept;

    RecordAccess* m_db;
};

} // namespace knit
