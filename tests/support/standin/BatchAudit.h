#pragma once

#include "startup/Statement.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

namespace knit::standin {

// The names of the mill's database as db/schema.sql declares them: tables
// with their columns, and the database's own procedures and functions
// (db/procedures, db/functions).
class SchemaNames {
public:
    // Read once from the store's resources.
    static const SchemaNames& ofStore();

    bool hasTable(const QString& name) const { return m_tables.contains(name.toUpper()); }
    QSet<QString> columnsOf(const QString& table) const { return m_tables.value(table.toUpper()); }
    bool hasProcedure(const QString& name) const { return m_procedures.contains(name.toUpper()); }
    bool hasFunction(const QString& name) const { return m_functions.contains(name.toUpper()); }

private:
    QHash<QString, QSet<QString>> m_tables; // upper-cased
    QSet<QString> m_procedures, m_functions;
};

// What is wrong with a batch the terminal sent to SQL Server, one line per
// fault (nothing when it is sound): SQLite's own syntax and functions
// SQL Server does not have, a table or column db/schema.sql does not
// declare, a procedure or function of the database it lacks, a text literal
// without the Unicode prefix N.
QStringList auditBatch(const QString& batch, const SchemaNames& schema = SchemaNames::ofStore());

// While it lives, the statement trace of the process: it remembers every
// statement's text taken to be sent, with the function that built it, so
// that a batch can be traced back to its builders (the text as SQL Server
// receives it, every literal with N, or as the statement wrote it).
class StatementBuilders : public StatementTrace {
public:
    StatementBuilders();
    ~StatementBuilders() override;
    StatementBuilders(const StatementBuilders&) = delete;
    StatementBuilders& operator=(const StatementBuilders&) = delete;

    void taken(const QString& sql, const char* builder) override;
    // The builders of the statements the batch carries; none for a batch
    // sent as plain text (the connection's own, or a test's).
    QStringList buildersOf(const QString& batch) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_builders; // text -> builder
};

} // namespace knit::standin
