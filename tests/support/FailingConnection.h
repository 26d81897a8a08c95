#pragma once

// A connection to a real store whose queries and commits can be made to
// fail as a lost link would, and which records what it was asked.
// Header-only.

#include "platform/db/DbConnection.h"

#include <functional>
#include <memory>
#include <vector>

namespace storetest {

class FailingConnection final : public knit::db::DbConnection {
public:
    explicit FailingConnection(std::shared_ptr<knit::db::DbConnection> inner) : m_inner(std::move(inner)) {}

    // Queries holding this text fail with "connection lost" ("" for none).
    void failQueriesWith(const QString& fragment) { m_failQuery = fragment; }
    // Commits are refused by the server.
    void failCommits(bool fail) { m_failCommit = fail; }
    // How the answer to a commit is lost (the link goes as it travels).
    enum class LostCommit {
        None,
        OnItsWay,  // the server never gets it: nothing is stored
        AfterIt,   // the server commits and the answer never comes back
    };
    void loseCommitAnswers(LostCommit how) { m_lostCommit = how; }

    bool query(const QString& sql, knit::db::ResultSet& out, QString* error) override
    {
        return queryWithin(0, sql, out, error);
    }
    bool queryWithin(int seconds, const QString& sql, knit::db::ResultSet& out, QString* error) override
    {
        ++queries;
        if (failsQuery(sql)) {
            *error = QStringLiteral("connection lost");
            return false;
        }
        return seconds > 0 ? m_inner->queryWithin(seconds, sql, out, error) : m_inner->query(sql, out, error);
    }
    bool execute(const QString& sql, QString* error) override
    {
        executed.push_back(sql);
        return m_inner->execute(sql, error);
    }
    // Sent together to the store's own connection (one request where it takes
    // them so), unless a failure is to be played on one of them.
    bool runTogether(const std::vector<knit::db::Step>& steps, std::vector<knit::db::StepResult>& out,
                     QString* error) override
    {
        if (playsFailure(steps))
            return DbConnection::runTogether(steps, out, error);
        record(steps);
        return m_inner->runTogether(steps, out, error);
    }
    bool commitWith(const std::vector<knit::db::Step>& steps, std::vector<knit::db::StepResult>& out,
                    QString* error) override
    {
        if (duringCommit)
            duringCommit();
        if (playsFailure(steps) || m_failCommit || m_lostCommit != LostCommit::None)
            return DbConnection::commitWith(steps, out, error);
        record(steps);
        return m_inner->commitWith(steps, out, error);
    }
    qint64 changedRows() const override { return m_inner->changedRows(); }
    bool begin(QString* error) override { return m_inner->begin(error); }
    bool commit(QString* error) override
    {
        if (duringCommit)
            duringCommit();
        if (m_failCommit) {
            *error = QStringLiteral("connection lost during commit");
            return false;
        }
        switch (m_lostCommit) {
        case LostCommit::None:
            break;
        case LostCommit::OnItsWay: {
            QString ignored;
            m_inner->rollback(&ignored);
            throw knit::db::ChangeInDoubt(QStringLiteral("Communication link failure during the commit"));
        }
        case LostCommit::AfterIt:
            if (!m_inner->commit(error))
                return false;
            throw knit::db::ChangeInDoubt(QStringLiteral("Communication link failure after the commit"));
        }
        return m_inner->commit(error);
    }
    bool rollback(QString* error) override { return m_inner->rollback(error); }
    bool lastFailureWasDeadlock() const override { return m_inner->lastFailureWasDeadlock(); }
    bool lastFailureWasDuplicateKey() const override { return m_inner->lastFailureWasDuplicateKey(); }
    QString description() const override { return m_inner->description(); }

    // Called as a commit is asked for (alone or with the change's last steps),
    // before it goes: what the screen shows while the answer is awaited.
    std::function<void()> duringCommit;
    int queries = 0;               // queries asked, failed ones included
    std::vector<QString> executed; // changes asked, in order

private:
    bool failsQuery(const QString& sql) const { return !m_failQuery.isEmpty() && sql.contains(m_failQuery); }
    bool playsFailure(const std::vector<knit::db::Step>& steps) const
    {
        for (const knit::db::Step& step : steps)
            if (step.kind == knit::db::Step::Kind::Read && failsQuery(step.sql))
                return true;
        return false;
    }
    void record(const std::vector<knit::db::Step>& steps)
    {
        for (const knit::db::Step& step : steps) {
            if (step.kind == knit::db::Step::Kind::Read)
                ++queries;
            else
                executed.push_back(step.sql);
        }
    }

    std::shared_ptr<knit::db::DbConnection> m_inner;
    QString m_failQuery;
    bool m_failCommit = false;
    LostCommit m_lostCommit = LostCommit::None;
};

} // namespace storetest
