#pragma once

#include "support/standin/BatchAudit.h"
#include "support/standin/SqlServerStandIn.h"

#include <gtest/gtest.h>

// Every batch the terminal sends over a stand-in during a test, checked at
// the test's end: SQL Server's grammar only (no SQLite syntax or functions),
// tables and columns of db/schema.sql, every text literal Unicode. A batch
// that fails is reported with what is wrong and the builders of the
// statements it carries.
//
//     server.start(...);
//     batches.emplace(server);   // std::optional<BatchCheck>
//     ...
//     void TearDown() override { if (batches) batches->verify(); }
class BatchCheck {
public:
    explicit BatchCheck(knit::standin::SqlServerStandIn& server) : m_server(server)
    {
        m_server.takeBatches();
        m_server.recordBatches(true);
    }
    ~BatchCheck() { m_server.recordBatches(false); }
    BatchCheck(const BatchCheck&) = delete;
    BatchCheck& operator=(const BatchCheck&) = delete;

    // Checks the batches sent since the last call; a failure for each
    // unsound one, and one if no batch has come by since the check began
    // (a recording that saw nothing would pass every check).
    void verify()
    {
        const QStringList batches = m_server.takeBatches();
        m_seen += batches.size();
        if (m_seen == 0)
            ADD_FAILURE() << "No batch reached the stand-in while its batches were checked";
        for (const QString& batch : batches) {
            const QStringList problems = knit::standin::auditBatch(batch);
            if (problems.isEmpty())
                continue;
            const QStringList builders = m_builders.buildersOf(batch);
            ADD_FAILURE() << "A batch sent to SQL Server is not sound: " << problems.join(QStringLiteral("; ")).toStdString()
                          << "\n  built by: "
                          << (builders.isEmpty() ? std::string("(plain text, no Statement)")
                                                 : builders.join(QStringLiteral(", ")).toStdString())
                          << "\n  batch: " << batch.toStdString();
        }
    }

private:
    knit::standin::SqlServerStandIn& m_server;
    knit::standin::StatementBuilders m_builders;
    qsizetype m_seen = 0;
};
