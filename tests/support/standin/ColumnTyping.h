#pragma once

#include "TdsTokens.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace knit::standin {

// A result as SQLite gives it: names, declared types ("" for an expression)
// and values (null, qint64, double or QString).
struct StoreResult {
    std::vector<QString> names;
    std::vector<QString> declaredTypes;
    std::vector<std::vector<QVariant>> rows;
};

// The same result typed as SQL Server would send it, values ready for TokenWriter::row.
struct WireResult {
    std::vector<WireColumn> columns;
    std::vector<std::vector<QVariant>> rows;
};

// Gives each column SQL Server's type from its declared type: N/VARCHAR(n),
// CHAR(n), INT, BIGINT, DECIMAL/NUMERIC(p,s), MONEY, FLOAT/REAL, DATETIME,
// SMALLDATETIME, BIT; TEXT as nvarchar. A NUMERIC without precision (the
// embedded store's quantities) becomes decimal(18, s) with s the most decimal
// places among its values, so it shows as the store shows it. An expression
// column is typed by its values: integers as int (bigint when one does not
// fit), reals as decimal(38, s) as a SUM or arithmetic on decimals gives,
// text as nvarchar, nothing but NULL as int. A column whose values do not fit
// its declared type (text in a number column) falls back to nvarchar.
WireResult typeResult(const StoreResult& result);

// Text of a number or date as a string column would carry it.
QString valueText(const QVariant& value);

// The value scaled by 10^scale and rounded half away from zero; false for
// text that is no number or a value beyond 18 digits.
bool scaledDecimal(const QVariant& value, int scale, qint64* out);

} // namespace knit::standin
