#pragma once

#include <QString>

namespace knit::db {

// The batch with every plain string literal made a Unicode one ('…' becomes
// N'…'), for SQL Server. A plain literal is varchar in the database's code
// page: SQL Server converts it before it reaches any column or comparison,
// and a letter the code page lacks becomes '?' (Vietnamese ư, ơ, ạ on a
// Korean database; Hangul on a Latin one). A Unicode literal keeps every
// letter; written into a varchar column it is converted there, by that
// column's code page, as SQL Server always does. Literals that already carry
// the prefix, comments and quoted names are left as they are; nothing else
// of the text changes.
QString unicodeLiterals(const QString& batch);

} // namespace knit::db
