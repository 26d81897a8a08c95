/*
 * Puts N before each plain string literal of a batch, rebuilding the text token by token.
 */
#include "UnicodeLiterals.h"

#include "TsqlTokens.h"

namespace knit::db {

QString unicodeLiterals(const QString& batch)
{
    // Without a quote there is no literal to change.
    if (!batch.contains(QLatin1Char('\'')))
        return batch;
    QString out;
    out.reserve(batch.size() + 16);
    for (const TsqlToken& token : tokenizeTsql(batch)) {
        if (token.kind == TsqlToken::Kind::String && !token.hasNationalPrefix())
            out += QLatin1Char('N');
        out += token.text;
    }
    return out;
}

} // namespace knit::db
