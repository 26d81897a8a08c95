/*
 * Ties one RecordAccess transaction to the guard's lifetime, so m_db is non-null exactly while the
 * transaction is open. Every way of ending it goes through settle, which clears m_db before
 * calling the end action, so the transaction is never ended twice.
 */
#include "TransactionGuard.h"

#include <utility>

namespace knit {

TransactionGuard::TransactionGuard(RecordAccess& db) : m_db(&db)
{
    db.BeginTrans();
}

TransactionGuard::~TransactionGuard()
{
    settleByRollback();
}

// The moved-from guard keeps no pointer, so its destructor does nothing.
TransactionGuard::TransactionGuard(TransactionGuard&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

TransactionGuard& TransactionGuard::operator=(TransactionGuard&& other) noexcept
{
    if (this != &other) {
        // A transaction this guard still holds is rolled back before it takes over the other
        // guard's.
        settleByRollback();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

bool TransactionGuard::commit()
{
    return settle([](RecordAccess& db) { db.CommitTrans(); }, false);
}

bool TransactionGuard::commitWith(const StatementBatch& batch)
{
    return settle([&batch](RecordAccess& db) { db.CommitTransWith(batch); }, false);
}

bool TransactionGuard::rollback()
{
    return settle([](RecordAccess& db) { db.RollbackTrans(); }, true);
}

bool TransactionGuard::settle(const std::function<void(RecordAccess&)>& end, bool whenSettled)
{
    // Cleared first, so even an end action that throws leaves the guard settled.
    RecordAccess* db = std::exchange(m_db, nullptr);
    // For an already settled guard, rollback reports true and the commits report false.
    if (!db)
        return whenSettled;
    try {
        end(*db);
        return true;
    } catch (const DataAccessError&) {
        return false;
    }
}

void TransactionGuard::settleByRollback() noexcept
{
    // Nothing more can be done about a connection that can't roll back; the
    // RecordAccess has dropped the transaction either way.
    try {
        rollback();
    } catch (...) {
    }
}

} // namespace knit
