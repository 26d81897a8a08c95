#pragma once

#include <QString>

namespace knit::standin {

// An error as SQL Server reports it: number, class (severity), text, state.
struct ServerError {
    int number;
    int severity;
    QString text;
    int state = 1;
};

// SQL Server's errors that the stand-in raises itself.
namespace errors {
ServerError commitWithoutBegin();   // 3902
ServerError rollbackWithoutBegin(); // 3903
ServerError lockTimedOut();         // 1222
ServerError undeclaredVariable(const QString& name); // 137
ServerError deadlockVictim(int spid);                // 1205
ServerError triggerAbortedBatch();                   // 3616
ServerError incorrectSyntaxNear(const QString& text); // 102
ServerError invalidObject(const QString& name);        // 208
ServerError invalidColumn(const QString& name);        // 207
ServerError unclosedQuotation(const QString& rest);    // 105
ServerError missingEndComment();                       // 113
ServerError saveWithoutTransaction();                  // 628
ServerError noSuchSavepoint(const QString& name);      // 6401
ServerError releaseNotHeld(const QString& resource);   // 1223
} // namespace errors

// How far an error reaches, as SQL Server ends things after it (with
// XACT_ABORT OFF; with it ON every run-time error rolls the transaction back
// and ends the batch, compile errors excepted):
enum class ErrorScope {
    Statement,        // the statement ends, the batch goes on (constraints, 2628, 8134, 8115, 1222)
    Batch,            // the batch ends, an open transaction stays (245, a name resolved at run time: 208)
    BatchAndRollback, // the batch ends and the transaction is rolled back (1205, an error in a trigger)
    Compile,          // nothing of the batch runs (102, 207, 195, 137, ...)
};
ErrorScope scopeOf(const ServerError& error);

// The text a function of the store raises so that the stand-in answers with
// SQL Server's error: "[number/class] text".
QString storeMessage(const ServerError& error);

// SQL Server's error for what SQLite reported (its extended result code and
// message), where the program can meet it.
ServerError fromStore(int extendedCode, const QString& message);

} // namespace knit::standin
