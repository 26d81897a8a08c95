#pragma once

#include <QChar>
#include <QStringView>

namespace knit::db {

// Whether value matches a LIKE pattern as SQL Server matches one under a
// case-insensitive, accent-sensitive collation (the mills' *_CI_AS):
// '%' any run of characters, '_' any one, '[abc]' / '[a-f]' one of a set or
// range, '[^...]' one outside it, and the escape character (if given) makes
// the next character plain. Letters compare without case, any script.
// Blanks at the end of the value do not count; those of the pattern do. A
// '[' that no ']' closes matches nothing.
bool likeMatches(QStringView value, QStringView pattern, QChar escape = QChar());

} // namespace knit::db
