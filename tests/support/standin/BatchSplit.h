#pragma once

#include "platform/db/TsqlTokens.h"

#include <QString>

#include <vector>

namespace knit::standin {

// One statement of a batch as SQL Server sees it.
struct BatchStatement {
    QString text;
    int line = 1; // line of the batch where the statement starts
    std::vector<db::TsqlToken> tokens; // significant tokens only

    // The n-th significant word, upper-cased ("" past the end or for a non-word).
    QString word(size_t n) const;
};

// Splits a batch into statements the way T-SQL reads one without semicolons:
// a statement keyword at the outer level starts the next statement, except a
// SELECT that feeds an INSERT or follows UNION, and the SET of an UPDATE.
std::vector<BatchStatement> splitBatch(const QString& batch);

} // namespace knit::standin
