#pragma once

// A fresh embedded store for one test: created in a temporary folder, its
// GETDATE() on a manual clock, seeded with the test's own rows. Header-only.

#include "platform/Clock.h"
#include "platform/db/EmbeddedStore.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>

#include <memory>

namespace storetest {

// Where the fixtures' server clock starts: 2026-03-02, 09:15:30, day shift.
inline QDateTime fixtureMorning()
{
    return QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30));
}

class FixtureStore {
public:
    // Creates the store and runs seedSql on it; false with the store's
    // message in *error when the seed is rejected.
    bool build(const QString& seedSql, QString* error)
    {
        if (!m_dir.isValid()) {
            *error = QStringLiteral("No temporary folder for the store.");
            return false;
        }
        path = m_dir.filePath(QStringLiteral("fixture.db"));
        knit::db::createEmbeddedStore(path);
        clock = std::make_shared<knit::ManualClock>(fixtureMorning());
        connection = knit::db::openEmbeddedStore(path, clock);
        return seedSql.isEmpty() || connection->execute(seedSql, error);
    }

    // Another connection to the same file, on the same clock: it sees
    // only what was committed.
    std::shared_ptr<knit::db::DbConnection> openAnother() const { return knit::db::openEmbeddedStore(path, clock); }

    QString path;
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> connection;

private:
    QTemporaryDir m_dir;
};

} // namespace storetest
