#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace knit::db {

// A result read completely into memory when the statement runs. Every value is
// already in its display form: NULL as "", numbers with a point and no
// grouping, date-times as "YYYY-MM-DD HH:MM:SS".
struct ResultSet {
    QStringList columns;
    std::vector<QStringList> rows;
};

// An error that a backend raises instead of returning a failure result:
// a connection that cannot be made, a lost connection.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// One open database connection. The data access classes are its only users.
// A statement the database rejects gives false and a message in *error; it
// never throws. Implementations: the embedded store and SQL Server over ODBC.
class DbConnection {
public:
    virtual ~DbConnection() = default;

    virtual bool query(const QString& sql, ResultSet& out, QString* error) = 0;
    virtual bool execute(const QString& sql, QString* error) = 0;

    virtual bool begin(QString* error) = 0;
    virtual bool commit(QString* error) = 0;
    virtual bool rollback(QString* error) = 0;

    // What the connection reaches, for status displays (never a password).
    virtual QString description() const = 0;
};

} // namespace knit::db
