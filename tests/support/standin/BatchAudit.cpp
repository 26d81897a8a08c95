/*
 * Checks a T-SQL batch against the store's schema, procedures and functions before it reaches SQL
 * Server, and maps batch text back to the builders that produced it. SchemaNames::ofStore reads
 * the schema file and the procedure and function folders once. auditBatch splits the batch into
 * statements and checks each one for SQLite-only syntax, unknown functions, non-Unicode literals
 * and unknown tables or columns. StatementBuilders registers itself as the statement trace while
 * it lives, so every built statement is recorded with its builder's name. buildersOf then finds
 * which recorded texts appear in a batch.
 */
#include "BatchAudit.h"

#include "BatchSplit.h"
#include "TsqlGrammar.h"
#include "platform/db/StoreFunctions.h"
#include "platform/db/UnicodeLiterals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace knit::standin {

namespace {

using db::TsqlToken;
using Kind = TsqlToken::Kind;

// Variables (`@x`) are values, not names, so only plain and quoted identifiers count.
bool isName(const TsqlToken& t)
{
    return (t.kind == Kind::Identifier && !t.text.startsWith(QLatin1Char('@'))) || t.kind == Kind::QuotedIdentifier;
}

// Names are compared upper-cased, so `roll`, `ROLL` and `[Roll]` all match the same schema entry.
QString upperName(const TsqlToken& t) { return t.nameValue().toUpper(); }

// Items of a parenthesis at depth 1 from `open`: each item's first token.
std::vector<size_t> itemStarts(const std::vector<TsqlToken>& tokens, size_t open)
{
    // The first item starts just after the parenthesis. Depth counting begins at `open` itself, so
    // commas inside nested parentheses are not split points. For example, `( A INT , B DECIMAL (
    // 10 , 2 ) , C )` gives the starts of A, B and C.
    std::vector<size_t> starts{open + 1};
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].isPunct(QLatin1Char('(')))
            ++depth;
        else if (tokens[i].isPunct(QLatin1Char(')')) && --depth == 0)
            break;
        else if (depth == 1 && tokens[i].isPunct(QLatin1Char(',')))
            starts.push_back(i + 1);
    }
    return starts;
}

QSet<QString> fileNames(const QString& folder)
{
    QSet<QString> names;
    // Only files directly in the folder are listed. For `x.y.sql`, completeBaseName gives `X.Y`
    // after upper-casing.
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.sql")}, QDir::Files))
        names.insert(f.completeBaseName().toUpper());
    return names;
}

bool endsOperand(const TsqlToken& t)
{
    // An operand ends with a literal, a quoted name, a closing parenthesis or a plain non-keyword
    // name. END is the one keyword that closes an operand, since it ends a CASE expression.
    if (t.kind == Kind::Number || t.kind == Kind::String || t.kind == Kind::QuotedIdentifier || t.isPunct(QLatin1Char(')')))
        return true;
    if (t.kind != Kind::Identifier || t.text.startsWith(QLatin1Char('@')))
        return false;
    return t.isWord(QLatin1StringView("END")) || !tsql::isKeyword(t.text);
}

// The names of one statement: the tables it reads or writes, the aliases it
// gives, and every other name, which must be a column of one of its tables.
void auditNames(const BatchStatement& statement, const SchemaNames& schema, QStringList& problems)
{
    const QString first = statement.word(0);
    // Transaction control, SET and DECLARE name no tables or columns, so they are not checked.
    if (first == QLatin1String("BEGIN") || first == QLatin1String("COMMIT") || first == QLatin1String("ROLLBACK")
        || first == QLatin1String("SAVE") || first == QLatin1String("SET") || first == QLatin1String("DECLARE"))
        return;
    const auto& t = statement.tokens;
    QSet<QString> tables, aliases;
    // A table name or alias is a name like any other, so it must be marked here. Otherwise the
    // column check at the end would report it as an unknown column.
    QSet<size_t> skipped; // tokens already taken as table, alias or procedure
    for (size_t i = 0; i < t.size(); ++i) {
        const QString w = t[i].kind == Kind::Identifier ? t[i].text.toUpper() : QString();
        if (w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE")) {
            size_t at = i + 1;
            // Accepts the `EXEC @result = procedure` form by stepping over the variable and the
            // equals sign.
            if (at + 1 < t.size() && t[at].text.startsWith(QLatin1Char('@')) && t[at + 1].isPunct(QLatin1Char('=')))
                at += 2;
            if (at + 1 < t.size() && t[at].isWord(QLatin1StringView("DBO")) && t[at + 1].isPunct(QLatin1Char('.')))
                skipped.insert(at), at += 2;
            if (at < t.size()) {
                skipped.insert(at);
                const QString procedure = upperName(t[at]);
                // Names starting with `SP_` pass without lookup. Any other procedure must have a
                // file in the procedures folder.
                if (!procedure.startsWith(QLatin1String("SP_")) && !schema.hasProcedure(procedure))
                    problems << QStringLiteral("procedure %1 is not one of the database's (db/procedures)").arg(t[at].text);
            }
            // The arguments are values.
            for (size_t j = at + 1; j < t.size(); ++j)
                skipped.insert(j);
            continue;
        }
        if (w == QLatin1String("AS") && i + 1 < t.size() && isName(t[i + 1])) {
            aliases.insert(upperName(t[i + 1]));
            skipped.insert(i + 1);
            continue;
        }
        // DELETE counts as a table word only in the `DELETE T WHERE ...` form. In `DELETE FROM T`,
        // the following FROM is itself the table word.
        const bool tableWord = w == QLatin1String("FROM") || w == QLatin1String("JOIN") || w == QLatin1String("INTO")
            || w == QLatin1String("UPDATE") || (w == QLatin1String("DELETE") && i + 1 < t.size() && isName(t[i + 1])
                                                && !t[i + 1].isWord(QLatin1StringView("FROM")));
        if (!tableWord || i + 1 >= t.size() || !isName(t[i + 1]))
            continue;
        size_t at = i + 1;
        if (at + 2 < t.size() && t[at].isWord(QLatin1StringView("DBO")) && t[at + 1].isPunct(QLatin1Char('.'))) {
            skipped.insert(at);
            at += 2;
        }
        const QString table = upperName(t[at]);
        skipped.insert(at);
        if (schema.hasTable(table))
            tables.insert(table);
        else if (!aliases.contains(table)) // UPDATE A SET ... FROM T A
            problems << QStringLiteral("table %1 is not in db/schema.sql").arg(t[at].text);
        // A non-keyword name right after the table is its alias. For example, in `FROM ROLLS R
        // WHERE`, R is taken and WHERE is not.
        if (at + 1 < t.size() && isName(t[at + 1]) && !tsql::isKeyword(t[at + 1].text)) {
            aliases.insert(upperName(t[at + 1]));
            skipped.insert(at + 1);
        }
    }
    // A name right after an operand is an alias ("CASE ... END SNAME", "(...) X").
    for (size_t i = 1; i < t.size(); ++i) {
        if (!isName(t[i]) || tsql::isKeyword(t[i].text) || skipped.contains(i) || !endsOperand(t[i - 1]))
            continue;
        if (i + 1 < t.size() && (t[i + 1].isPunct(QLatin1Char('(')) || t[i + 1].isPunct(QLatin1Char('.'))))
            continue;
        // In `TOP 1 X`, the number belongs to TOP, so X is a column rather than an alias of the
        // number.
        if (t[i - 1].kind == Kind::Number && i >= 2 && t[i - 2].isWord(QLatin1StringView("TOP")))
            continue; // SELECT TOP 1 X
        aliases.insert(upperName(t[i]));
        skipped.insert(i);
    }
    QSet<QString> columns;
    // Columns are pooled across all of the statement's tables. A bare column is therefore accepted
    // if any of them has it, regardless of which table it belongs to.
    for (const QString& table : std::as_const(tables))
        columns.unite(schema.columnsOf(table));
    for (size_t i = 0; i < t.size(); ++i) {
        if (!isName(t[i]) || skipped.contains(i))
            continue;
        const QString name = upperName(t[i]);
        // Only unquoted words can be keywords or type names. A quoted `[DATE]` is still checked as
        // a column.
        if (t[i].kind == Kind::Identifier && (tsql::isKeyword(name) || tsql::isTypeName(name)))
            continue;
        if (i + 1 < t.size() && t[i + 1].isPunct(QLatin1Char('(')))
            continue; // a function: checked with the calls
        if (i + 1 < t.size() && t[i + 1].isPunct(QLatin1Char('.'))) {
            // A qualifier before a dot must be one of this statement's tables or aliases, or
            // `DBO`.
            if (!aliases.contains(name) && !tables.contains(name) && name != QLatin1String("DBO"))
                problems << QStringLiteral("%1 names no table or alias of the statement").arg(t[i].text);
            continue;
        }
        // A bare alias is skipped. After a dot, though, the same word is a column, so `A.A` checks
        // the second A against the columns.
        if (aliases.contains(name) && !(i >= 1 && t[i - 1].isPunct(QLatin1Char('.'))))
            continue;
        if (!columns.contains(name))
            problems << QStringLiteral("column %1 is in none of its tables (%2) in db/schema.sql")
                            .arg(t[i].text, QStringList(tables.values()).join(QStringLiteral(", ")));
    }
}

} // namespace

const SchemaNames& SchemaNames::ofStore()
{
    // Built on first use and kept for the life of the program. Function-local static
    // initialisation runs once, even if several threads call at the same time.
    static const SchemaNames names = [] {
        SchemaNames n;
        QFile file(QStringLiteral(":/db/schema.sql"));
        file.open(QIODevice::ReadOnly);
        std::vector<TsqlToken> tokens;
        for (TsqlToken& t : db::tokenizeTsql(QString::fromUtf8(file.readAll())))
            if (t.isSignificant())
                tokens.push_back(std::move(t));
        // Matches only the pattern `CREATE TABLE name (`. The table name is taken from the token
        // right after TABLE.
        for (size_t i = 0; i + 3 < tokens.size(); ++i) {
            if (!tokens[i].isWord(QLatin1StringView("CREATE")) || !tokens[i + 1].isWord(QLatin1StringView("TABLE"))
                || !tokens[i + 3].isPunct(QLatin1Char('(')))
                continue;
            QSet<QString>& columns = n.m_tables[upperName(tokens[i + 2])];
            for (size_t start : itemStarts(tokens, i + 3)) {
                static const QStringList constraints{QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                                     QStringLiteral("CONSTRAINT"), QStringLiteral("FOREIGN"),
                                                     QStringLiteral("CHECK")};
                // Each item's first name is a column unless it opens a table constraint such as
                // PRIMARY KEY or CHECK.
                if (start < tokens.size() && isName(tokens[start]) && !constraints.contains(upperName(tokens[start])))
                    columns.insert(upperName(tokens[start]));
            }
        }
        n.m_procedures = fileNames(db::storeProceduresFolder);
        n.m_functions = fileNames(db::storeFunctionsFolder);
        return n;
    }();
    return names;
}

QStringList auditBatch(const QString& batch, const SchemaNames& schema)
{
    QStringList problems;
    // Each problem names the offending token's text as written in the batch.
    for (const BatchStatement& statement : splitBatch(batch)) {
        if (const std::optional<tsql::Refusal> refusal = tsql::sqliteOnlySyntax(statement.tokens))
            problems << QStringLiteral("SQLite's own syntax at '%1' (SQL Server answers %2: %3)")
                            .arg(statement.tokens[refusal->at].text)
                            .arg(refusal->error.number)
                            .arg(refusal->error.text);
        for (const tsql::FunctionCall& call : tsql::functionCalls(statement.tokens)) {
            // An unqualified call must be a SQL Server built-in. A schema-qualified call must be
            // one of the database's own functions.
            if (call.schema.isEmpty() && !tsql::isBuiltinFunction(call.name))
                problems << QStringLiteral("%1() is no function of SQL Server's").arg(statement.tokens[call.at].text);
            else if (!call.schema.isEmpty() && !schema.hasFunction(call.name))
                problems << QStringLiteral("%1.%2() is not one of the database's functions (db/functions)")
                                .arg(call.schema, statement.tokens[call.at].text);
        }
        for (const TsqlToken& t : statement.tokens)
            if (t.kind == Kind::String && !t.hasNationalPrefix())
                problems << QStringLiteral("the literal %1 is not Unicode (N'...')").arg(t.text);
        auditNames(statement, schema, problems);
    }
    // The same problem text raised twice, within a statement or across statements, is reported
    // once.
    problems.removeDuplicates();
    return problems;
}

// While this object lives, the builders report every statement they make to taken().
StatementBuilders::StatementBuilders() { setStatementTrace(this); }

StatementBuilders::~StatementBuilders() { setStatementTrace(nullptr); }

void StatementBuilders::taken(const QString& sql, const char* builder)
{
    // Blank text is not recorded. An empty key would be contained in every batch.
    if (sql.trimmed().isEmpty())
        return;
    // As the ODBC connection sends it to SQL Server (every literal N'...'),
    // and as written, should it ever go without.
    const QString name = QString::fromUtf8(builder);
    QMutexLocker lock(&m_mutex);
    // Both forms map to the same builder name, so a batch matches whether or not its literals were
    // rewritten.
    m_builders.insert(db::unicodeLiterals(sql), name);
    m_builders.insert(sql, name);
}

QStringList StatementBuilders::buildersOf(const QString& batch) const
{
    QMutexLocker lock(&m_mutex);
    QStringList builders;
    // Each recorded text is matched as a substring of the batch. Every builder name is listed
    // once, in the order of the map's iteration.
    for (auto it = m_builders.constBegin(); it != m_builders.constEnd(); ++it)
        if (batch.contains(it.key().trimmed()) && !builders.contains(it.value()))
            builders << it.value();
    return builders;
}

} // namespace knit::standin
