#pragma once

#include <QString>

#include <vector>

namespace knit::db {

// One lexical piece of a T-SQL statement. Tokens keep their source text, so
// a statement put back together from its tokens is the original text.
struct TsqlToken {
    enum class Kind {
        Space,            // blanks, tabs, line ends
        Comment,          // -- to the end of the line, or /* ... */ (nested as in T-SQL)
        String,           // '...' with '' inside, or N'...'
        Identifier,       // names and keywords, @variables, #temp tables
        QuotedIdentifier, // [name] or "name"
        Number,           // 12, 12.5, .5, 12., 1e3, 0x1F
        Punct,            // operators and separators; <>, <=, >=, !=, ||, :: as one token
    };

    Kind kind;
    QString text;
    bool terminated = true; // false for a string, quoted name or comment cut off by the end

    bool isSignificant() const { return kind != Kind::Space && kind != Kind::Comment; }
    bool isPunct(QChar c) const { return kind == Kind::Punct && text.size() == 1 && text.at(0) == c; }
    // Case-insensitive keyword or name test for identifiers.
    bool isWord(QLatin1StringView word) const
    {
        return kind == Kind::Identifier && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    // A string literal with the N prefix (national characters).
    bool hasNationalPrefix() const { return kind == Kind::String && !text.startsWith(QLatin1Char('\'')); }
    // The value of a string literal: quotes removed, '' turned back into '.
    QString stringValue() const;
    // The name inside a quoted identifier, or the identifier itself.
    QString nameValue() const;
};

// Splits a statement into tokens. Never fails: text that is not T-SQL ends up
// in punctuation tokens and is left for the database to reject.
std::vector<TsqlToken> tokenizeTsql(const QString& statement);

} // namespace knit::db
