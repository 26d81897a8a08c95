/*
 * Builds SQL Server's errors (number, class, text and, for some, a state other than 1), decides
 * how far each reaches, and turns SQLite's failures into them. An error raised inside a store
 * function travels as text made by storeMessage and comes back intact through fromStore. Other
 * SQLite messages are matched by extended result code and then by message prefix. Anything
 * unmatched falls back to error 50000 with SQLite's own text.
 */
#include "ServerErrors.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace knit::standin {

namespace errors {

ServerError commitWithoutBegin()
{
    return {3902, 16, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.")};
}

ServerError rollbackWithoutBegin()
{
    return {3903, 16, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.")};
}

// Lock timeouts and deadlocks carry states 56 and 51 rather than the default 1.
ServerError lockTimedOut() { return {1222, 16, QStringLiteral("Lock request time out period exceeded."), 56}; }

ServerError undeclaredVariable(const QString& name)
{
    return {137, 15, QStringLiteral("Must declare the scalar variable \"%1\".").arg(name)};
}

ServerError deadlockVictim(int spid)
{
    return {1205, 13,
            QStringLiteral("Transaction (Process ID %1) was deadlocked on lock resources with another process and has "
                           "been chosen as the deadlock victim. Rerun the transaction.")
                .arg(spid),
            51};
}

ServerError triggerAbortedBatch()
{
    return {3616, 16,
            QStringLiteral("An error was raised during trigger execution. The batch has been aborted and the user "
                           "transaction, if any, has been rolled back.")};
}

ServerError incorrectSyntaxNear(const QString& text)
{
    return {102, 15, QStringLiteral("Incorrect syntax near '%1'.").arg(text)};
}

ServerError invalidObject(const QString& name) { return {208, 16, QStringLiteral("Invalid object name '%1'.").arg(name)}; }

ServerError invalidColumn(const QString& name) { return {207, 16, QStringLiteral("Invalid column name '%1'.").arg(name)}; }

ServerError unclosedQuotation(const QString& rest)
{
    return {105, 15, QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(rest)};
}

ServerError missingEndComment() { return {113, 15, QStringLiteral("Missing end comment mark '*/'.")}; }

ServerError saveWithoutTransaction()
{
    return {628, 16, QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction.")};
}

ServerError noSuchSavepoint(const QString& name)
{
    return {6401, 16, QStringLiteral("Cannot roll back %1. No transaction or savepoint of that name was found.").arg(name)};
}

ServerError releaseNotHeld(const QString& resource)
{
    return {1223, 16,
            QStringLiteral("Cannot release the application lock (Database Principal: 'public', Resource: '%1') because "
                           "it is not currently held.")
                .arg(resource)};
}

} // namespace errors

ErrorScope scopeOf(const ServerError& error)
{
    // Numbers not listed here, including constraint violations and 2628, end only their statement.
    switch (error.number) {
    case 102: case 105: case 113: case 137: case 156: case 174: case 195: case 207: case 4121:
        return ErrorScope::Compile;
    case 208: case 245:
        return ErrorScope::Batch;
    case 1205: case 3616:
        return ErrorScope::BatchAndRollback;
    default:
        return ErrorScope::Statement;
    }
}

QString storeMessage(const ServerError& error)
{
    // This format is the one fromStore's first pattern reads back. Error 2628 of class 16 becomes
    // "[2628/16] text" and returns as 2628, 16 and the text, with the state back at 1.
    return QStringLiteral("[%1/%2] %3").arg(error.number).arg(error.severity).arg(error.text);
}

namespace {

// "T.A, T.B" of SQLite's constraint messages: the table and its columns.
QString constraintTable(const QString& message)
{
    // Takes the first name after ": " and keeps what precedes its point, so "UNIQUE constraint
    // failed: T.A, T.B" gives "T".
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    const QString first = message.mid(colon + 2).section(QLatin1Char(','), 0, 0).trimmed();
    return first.section(QLatin1Char('.'), 0, 0);
}

QString constraintColumns(const QString& message)
{
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    QStringList columns;
    for (const QString& part : message.mid(colon + 2).split(QLatin1Char(',')))
        columns << part.trimmed().section(QLatin1Char('.'), 1);
    return columns.join(QStringLiteral(", "));
}

} // namespace

ServerError fromStore(int extendedCode, const QString& message)
{
    // DotMatchesEverythingOption lets a raised text that spans several lines come back whole. This
    // check runs first, so a store function's own error wins over any code SQLite attached.
    static const QRegularExpression raised(QStringLiteral(R"(^\[(\d+)/(\d+)\] (.*)$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = raised.match(message); m.hasMatch())
        return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)};
    static const QString overflow = QStringLiteral("Arithmetic overflow error converting numeric to data type varchar.");
    // Matched by containment rather than equality, so surrounding text in SQLite's message does
    // not hide it.
    if (message.contains(overflow))
        return {8115, 16, overflow};
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return {2627, 14,
                QStringLiteral("Violation of PRIMARY KEY constraint 'PK_%1'. Cannot insert duplicate key in object "
                               "'dbo.%1'. The duplicate key value is (%2).")
                    .arg(constraintTable(message), constraintColumns(message))};
    case SQLITE_CONSTRAINT_UNIQUE:
        return {2627, 14,
                QStringLiteral("Violation of UNIQUE KEY constraint 'UQ_%1'. Cannot insert duplicate key in object "
                               "'dbo.%1'. The duplicate key value is (%2).")
                    .arg(constraintTable(message), constraintColumns(message))};
    case SQLITE_CONSTRAINT_NOTNULL:
        return {515, 16,
                QStringLiteral("Cannot insert the value NULL into column '%1', table 'dbo.%2'; column does not allow "
                               "nulls. The statement fails.")
                    .arg(constraintColumns(message), constraintTable(message))};
    default: break;
    }
    // The low byte of an extended code is its primary code, so any other constraint failure, such
    // as CHECK or FOREIGN KEY, maps to 547 with SQLite's message inside.
    if ((extendedCode & 0xFF) == SQLITE_CONSTRAINT)
        return {547, 16, QStringLiteral("The statement conflicted with a constraint (%1).").arg(message)};
    // The offsets are the lengths of the prefixes: 15 for "no such table: ", then 16 and 18 for
    // the next two.
    if (message.startsWith(QLatin1String("no such table: ")))
        return errors::invalidObject(message.mid(15));
    if (message.startsWith(QLatin1String("no such column: ")))
        return errors::invalidColumn(message.mid(16));
    if (message.startsWith(QLatin1String("no such function: ")))
        return {195, 15, QStringLiteral("'%1' is not a recognized built-in function name.").arg(message.mid(18))};
    // For "wrong number of arguments to function substr()", the name before the parenthesis,
    // substr, is used.
    if (message.startsWith(QLatin1String("wrong number of arguments to function ")))
        return {174, 15, QStringLiteral("The %1 function requires a different number of arguments.")
                             .arg(message.mid(38).section(QLatin1Char('('), 0, 0))};
    if (message.contains(QLatin1String("syntax error")))
        return {102, 15, QStringLiteral("Incorrect syntax (%1).").arg(message)};
    // Anything unmatched keeps SQLite's text under number 50000 and class 16.
    return {50000, 16, message};
}

} // namespace knit::standin
