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
} // namespace errors

// SQL Server's error for what SQLite reported (its extended result code and
// message), where the program can meet it.
ServerError fromStore(int extendedCode, const QString& message);

} // namespace knit::standin
