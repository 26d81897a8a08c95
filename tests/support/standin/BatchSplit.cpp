/*
 * Breaks a T-SQL batch into statements in one pass over the tokens from db::tokenizeTsql.
 * Significant tokens are collected into the current BatchStatement, and every token's raw text is
 * added once the statement has its first token. A semicolon or a statement keyword at the outer
 * parenthesis level ends the statement, except in the cases checked at the keyword. finish()
 * stores a non-empty statement and resets the flags kept for one statement. Newlines in every
 * token's text are counted, so each statement records the batch line of its first token.
 */
#include "BatchSplit.h"

#include <QStringList>

namespace knit::standin {

using db::TsqlToken;

// Quoted identifiers, numbers and punctuation give "" here, so callers can compare against
// keywords without checking the kind first.
QString BatchStatement::word(size_t n) const
{
    if (n >= tokens.size() || tokens[n].kind != TsqlToken::Kind::Identifier)
        return {};
    return tokens[n].text.toUpper();
}

namespace {

bool startsStatement(const QString& word)
{
    static const QStringList words{QStringLiteral("SELECT"),  QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),
                                   QStringLiteral("DELETE"),  QStringLiteral("SET"),      QStringLiteral("DECLARE"),
                                   QStringLiteral("EXEC"),    QStringLiteral("EXECUTE"),  QStringLiteral("BEGIN"),
                                   QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"), QStringLiteral("PRINT"),
                                   QStringLiteral("WAITFOR"), QStringLiteral("CREATE"),   QStringLiteral("DROP"),
                                   QStringLiteral("USE"),     QStringLiteral("SAVE")};
    return words.contains(word);
}

} // namespace

std::vector<BatchStatement> splitBatch(const QString& batch)
{
    std::vector<BatchStatement> statements;
    BatchStatement current;
    int line = 1;
    int depth = 0;
    // previous holds "" after a non-word, so only a word directly before SELECT counts as a set
    // operator.
    QString previous; // the previous significant word, upper-cased
    // These flags make only the first SET of an UPDATE, or a SELECT of an INSERT without VALUES,
    // belong to it. In "UPDATE t SET a = 1 SET @x = 2", the second SET starts a new statement.
    bool sawValues = false, sawSet = false;
    const auto finish = [&] {
        if (!current.tokens.empty()) {
            current.text = current.text.trimmed();
            statements.push_back(std::move(current));
        }
        current = BatchStatement();
        sawValues = sawSet = false;
        previous.clear();
    };

    for (const TsqlToken& token : db::tokenizeTsql(batch)) {
        if (token.isSignificant()) {
            // A semicolon is not kept in the statement's tokens or text.
            if (token.isPunct(QLatin1Char(';')) && depth == 0) {
                finish();
                // The continue below skips the newline count at the end of the loop, so it is done
                // here.
                line += int(token.text.count(QLatin1Char('\n')));
                continue;
            }
            const QString word = token.kind == TsqlToken::Kind::Identifier ? token.text.toUpper() : QString();
            // Keywords inside parentheses, such as a subquery's SELECT, never split a statement
            // because depth is then above zero.
            if (depth == 0 && !current.tokens.empty() && startsStatement(word)) {
                const QString first = current.word(0);
                // After VALUES the SELECT starts anew: "INSERT t VALUES (1) SELECT 1" gives two
                // statements.
                const bool feedsInsert = word == QLatin1String("SELECT") && first == QLatin1String("INSERT") && !sawValues;
                const bool afterSetOperator = word == QLatin1String("SELECT")
                    && (previous == QLatin1String("UNION") || previous == QLatin1String("ALL")
                        || previous == QLatin1String("EXCEPT") || previous == QLatin1String("INTERSECT"));
                const bool updateSet = word == QLatin1String("SET") && first == QLatin1String("UPDATE") && !sawSet;
                if (!feedsInsert && !afterSetOperator && !updateSet)
                    finish();
            }
            if (current.tokens.empty())
                current.line = line;
            if (word == QLatin1String("VALUES"))
                sawValues = true;
            if (word == QLatin1String("SET"))
                sawSet = true;
            // A stray ')' at depth 0 is not counted, so depth never goes negative.
            if (token.isPunct(QLatin1Char('(')))
                ++depth;
            else if (token.isPunct(QLatin1Char(')')) && depth > 0)
                --depth;
            current.tokens.push_back(token);
            previous = word;
        }
        // Whitespace and comments between statements are dropped until a statement has a token;
        // trailing ones are trimmed in finish().
        if (!current.tokens.empty())
            current.text += token.text;
        line += int(token.text.count(QLatin1Char('\n')));
    }
    // A batch with no final semicolon has its last statement stored here; an empty or blank batch
    // gives an empty vector.
    finish();
    return statements;
}

} // namespace knit::standin
