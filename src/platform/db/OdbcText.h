#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace knit::db {

// Text handling of the ODBC backend that needs no driver: the display form of
// the values a driver hands over as text, and the connection-string grammar.

// The display form of a value that the driver returned as text for a column
// of the given ODBC SQL type (SQL_DECIMAL, SQL_TYPE_TIMESTAMP, ...): exact
// numbers without trailing zeros (".5000" gives "0.5", "12.00" gives "12"),
// approximate numbers in their shortest form ("0.10000000000000001" gives
// "0.1"), date-times as "YYYY-MM-DD HH:MM:SS", dates as "YYYY-MM-DD", times
// as "HH:MM:SS", fixed-length text (CHAR(n), NCHAR(n)) without the blanks
// SQL Server pads it with, as the embedded store holds it. Text of any other
// type (VARCHAR keeps its trailing blanks), and text that does not parse as
// the type says, is returned unchanged.
QString odbcDisplayText(int sqlType, const QString& text);

// One attribute value of a connection string in braces, with '}' doubled,
// so that ';', '=' or '}' inside it cannot end it or start another attribute.
QString odbcBraced(const QString& value);

// The attributes of a connection string in their order, keys as written,
// values with their braces removed and "}}" read as "}".
QList<QPair<QString, QString>> parseOdbcAttributes(const QString& connectionString);

} // namespace knit::db
