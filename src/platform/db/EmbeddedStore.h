#pragma once

#include "DbConnection.h"
#include "platform/Clock.h"

#include <memory>

namespace knit::db {

struct EmbeddedOptions {
    // How long a statement waits for a lock held by another process before it
    // fails (milliseconds).
    int busyTimeoutMs = 5000;
};

// Opens an existing embedded store read-write (WAL journal, synchronous
// writes, bounded busy wait) and registers the database's own functions and
// procedures on it. GETDATE() reads the given clock. A missing or unreadable
// file throws DbError: opening never creates a store. A store of an earlier
// schema version, or one that lacks a table, column, index or trigger of the
// schema, is brought up to date in one transaction (EmbeddedStoreUpgrade.h);
// one that cannot be, or of a later version, throws DbError saying why.
std::shared_ptr<DbConnection> openEmbeddedStore(const QString& path, std::shared_ptr<const Clock> clock,
                                                EmbeddedOptions options = {});

// Creates a new store file holding the full schema (tables, keys, indexes,
// triggers) and nothing else. Throws DbError when the file already exists or
// cannot be written.
void createEmbeddedStore(const QString& path);

} // namespace knit::db
