#include "ServerErrors.h"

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

} // namespace errors

ServerError fromStore(int extendedCode, const QString& message)
{
    static const QString overflow = QStringLiteral("Arithmetic overflow error converting numeric to data type varchar.");
    if (message.contains(overflow))
        return {8115, 16, overflow};
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return {2627, 14, QStringLiteral("Violation of PRIMARY KEY constraint. Cannot insert duplicate key (%1).").arg(message)};
    case SQLITE_CONSTRAINT_UNIQUE:
        return {2627, 14, QStringLiteral("Violation of UNIQUE KEY constraint. Cannot insert duplicate key (%1).").arg(message)};
    case SQLITE_CONSTRAINT_NOTNULL:
        return {515, 16, QStringLiteral("Cannot insert the value NULL into a column that does not allow nulls (%1).").arg(message)};
    default: break;
    }
    if ((extendedCode & 0xFF) == SQLITE_CONSTRAINT)
        return {547, 16, QStringLiteral("The statement conflicted with a constraint (%1).").arg(message)};
    if (message.startsWith(QLatin1String("no such table: ")))
        return {208, 16, QStringLiteral("Invalid object name '%1'.").arg(message.mid(15))};
    if (message.startsWith(QLatin1String("no such column: ")))
        return {207, 16, QStringLiteral("Invalid column name '%1'.").arg(message.mid(16))};
    if (message.contains(QLatin1String("syntax error")))
        return {102, 15, QStringLiteral("Incorrect syntax (%1).").arg(message)};
    return {50000, 16, message};
}

} // namespace knit::standin
