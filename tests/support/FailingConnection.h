#pragma once

// A connection to a real store whose queries and commits can be made to
// fail as a lost link would, and which records what it was asked.
// Header-only.

#include "platform/db/DbConnection.h"

#include <memory>
#include <vector>

namespace storetest {

class FailingConnection final : public knit::db::DbConnection {
public:
    explicit FailingConnection(std::shared_ptr<knit::db::DbConnection> inner) : m_inner(std::move(inner)) {}

    // Queries holding this text fail with "connection lost" ("" for none).
    void failQueriesWith(const QString& fragment) { m_failQuery = fragment; }
    void failCommits(bool fail) { m_failCommit = fail; }

    bool query(const QString& sql, knit::db::ResultSet& out, QString* error) override
    {
        ++queries;
        if (!m_failQuery.isEmpty() && sql.contains(m_failQuery)) {
            *error = QStringLiteral("connection lost");
            return false;
        }
        return m_inner->query(sql, out, error);
    }
    bool execute(const QString& sql, QString* error) override
    {
        executed.push_back(sql);
        return m_inner->execute(sql, error);
    }
    qint64 changedRows() const override { return m_inner->changedRows(); }
    bool begin(QString* error) override { return m_inner->begin(error); }
    bool commit(QString* error) override
    {
        if (m_failCommit) {
            *error = QStringLiteral("connection lost during commit");
            return false;
        }
        return m_inner->commit(error);
    }
    bool rollback(QString* error) override { return m_inner->rollback(error); }
    bool lastFailureWasDeadlock() const override { return m_inner->lastFailureWasDeadlock(); }
    QString description() const override { return m_inner->description(); }

    int queries = 0;               // queries asked, failed ones included
    std::vector<QString> executed; // changes asked, in order

private:
    std::shared_ptr<knit::db::DbConnection> m_inner;
    QString m_failQuery;
    bool m_failCommit = false;
};

} // namespace storetest
