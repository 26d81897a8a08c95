#pragma once

// Roll numbers read: machine name, "-", the working date as YYMMDD, then the
// roll's sequence on that machine and job date: two digits up to 99, then as
// many as it takes ("A01-26030201" ... "A01-26030299", "A01-260302100").
// As text, "...100" sorts between "...10" and "...11" and below "...99"; the
// order here is the order the numbers were given in.

#include <QString>

#include <optional>

namespace knit {

// The sequence of a roll number: the digits after "-" and the six of the
// date. Nothing for a number of another form.
std::optional<qint64> rollSequence(const QString& rollNumber);

// Whether roll number a comes before b: by what precedes the sequence, then
// by the sequence as a number; numbers of another form by their text.
bool rollNumberBefore(const QString& a, const QString& b);

// The ORDER BY items (T-SQL, both backends) that put a roll number column in
// the same order for the rolls of one machine and job date, whose numbers
// share what precedes the sequence: the longer sequence is the higher one.
// "LEN(col), col", or "LEN(col) DESC, col DESC" for the newest first. LEN
// leaves out trailing blanks, as a CHAR column pads them.
QString rollNumberOrderBy(const QString& column, bool newestFirst);

} // namespace knit
