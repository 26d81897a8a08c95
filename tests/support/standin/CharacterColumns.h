#pragma once

#include <QString>

#include <functional>
#include <vector>

struct sqlite3;

namespace knit::standin {

// A column of a store table as SQL Server would hold it: the character
// types (char, varchar, nchar, nvarchar with their length) matter here;
// anything else (TEXT, numbers, dates) is taken as it comes.
struct TableColumn {
    enum class Kind { Other, VarChar, Char, NVarChar, NChar };
    QString name; // upper-cased
    Kind kind = Kind::Other;
    int length = 0; // characters (n...) or bytes of the code page; 0 for MAX or none
};
// The columns of a table in their order, from its declared types; none for
// a table the store does not have.
using ColumnsOf = std::function<std::vector<TableColumn>(const QString& table)>;
TableColumn::Kind characterKind(const QString& declaredType, int* length);

// An INSERT's or UPDATE's text with every value it writes into a character
// column passed through KNIT_STORE_TEXT, which keeps what SQL Server keeps:
// varchar and char values only what the code page holds, char and nchar
// values padded with blanks to their length, and a value too long for its
// column refused with error 2628 (trailing blanks beyond the length are
// dropped without one). Values of INSERT ... VALUES, INSERT ... SELECT (the
// select list) and UPDATE ... SET are reached; other text comes back as it
// was.
QString shapeWrites(const QString& statement, const ColumnsOf& columnsOf);

// The statement's text with every reference to a char or nchar column of the
// tables it names given COLLATE RTRIM where it is compared (=, <>, <, >, <=,
// >=, IN, BETWEEN): the stored value keeps its padding for expressions, and
// compares as SQL Server compares strings, trailing blanks ignored.
QString paddedComparisons(const QString& statement, const ColumnsOf& columnsOf);

// Registers KNIT_STORE_TEXT(value, kind, length, 'table.column') on db.
// `database` names the database in error 2628's text.
void registerStoreText(sqlite3* db, const QString* database);

} // namespace knit::standin
