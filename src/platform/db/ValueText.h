#pragma once

#include <QString>

namespace knit::db {

// How the embedded store writes numbers as text. Pure functions, so the forms
// can be checked without a database.

// The display form of a stored real number, as every backend hands it to the
// data access classes: a point as decimal mark, no grouping, the shortest
// digits that read back to the same value, and no exponent for the
// magnitudes a mill deals in (12.4, 120, -35.5, 0.25).
QString realDisplayText(double value);

// A date-time text in one of the forms the store holds or a caller may
// write ("YYYY-MM-DD HH:MM:SS[.fff]", "YYYY-MM-DDTHH:MM:SS", "YYYY/MM/DD ...",
// or a date alone) in SQL Server's style 120, "yyyy-mm-dd hh:mi:ss".
// Returns a null QString when the text is not a date-time.
QString dateTimeStyle120(const QString& text);

} // namespace knit::db
