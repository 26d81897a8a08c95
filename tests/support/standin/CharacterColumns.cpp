/*
 * Rewrites INSERT and UPDATE text so that every value bound for a character column goes through
 * the SQLite function KNIT_STORE_TEXT, and marks comparisons on fixed-width char columns with
 * COLLATE RTRIM. Tokens holds a statement's tokens and records text to insert before or after
 * significant tokens without changing them; text() joins everything back. Column lists come from a
 * ColumnsOf callback, and an unknown table (an empty list) leaves the statement as it is.
 * registerStoreText must run on a connection before it runs shaped text, and the database string
 * it is given is read on every call.
 */
#include "CharacterColumns.h"

#include "ServerErrors.h"
#include "TdsTokens.h"
#include "TsqlGrammar.h"
#include "platform/db/TsqlTokens.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <map>

namespace knit::standin {

namespace {

using db::TsqlToken;
using Kind = TsqlToken::Kind;

// The significant tokens of a statement, with the text to put around each.
class Tokens {
public:
    // m_sig maps positions counted over significant tokens only, which all k arguments below use,
    // to indexes in m_all.
    explicit Tokens(const QString& text) : m_all(db::tokenizeTsql(text))
    {
        for (size_t i = 0; i < m_all.size(); ++i)
            if (m_all[i].isSignificant())
                m_sig.push_back(i);
    }

    size_t size() const { return m_sig.size(); }
    const TsqlToken& at(size_t k) const { return m_all[m_sig[k]]; }
    QString word(size_t k) const
    {
        return k < size() && at(k).kind == Kind::Identifier ? at(k).text.toUpper() : QString();
    }
    bool punct(size_t k, char c) const { return k < size() && at(k).isPunct(QLatin1Char(c)); }
    // before appends and after prepends, so two edits on one token nest: "A(" then "B(" before it
    // and ", a)" then ", b)" after it give "A(B(tok, b), a)".
    void before(size_t k, const QString& text) { m_before[m_sig[k]] += text; }
    void after(size_t k, const QString& text) { m_after[m_sig[k]] = text + m_after[m_sig[k]]; }
    bool changed() const { return !m_before.empty() || !m_after.empty(); }

    QString text() const
    {
        QString out;
        for (size_t i = 0; i < m_all.size(); ++i) {
            if (const auto b = m_before.find(i); b != m_before.end())
                out += b->second;
            out += m_all[i].text;
            if (const auto a = m_after.find(i); a != m_after.end())
                out += a->second;
        }
        return out;
    }

    // [DBO.]name at k: the name, upper-cased, and k moved past it.
    QString tableName(size_t& k) const
    {
        // Only the dbo schema is skipped, with k moved by 2. "dbo.Orders" gives the token's
        // nameValue upper-cased, and k ends after it.
        if (word(k) == QLatin1String("DBO") && punct(k + 1, '.'))
            k += 2;
        if (k >= size() || (at(k).kind != Kind::Identifier && at(k).kind != Kind::QuotedIdentifier))
            return {};
        return at(k++).nameValue().toUpper();
    }

    // The index after the parenthesis that closes the one at k.
    size_t pastParenthesis(size_t k) const
    {
        // With no matching ')' this returns size().
        int depth = 0;
        for (; k < size(); ++k) {
            if (punct(k, '('))
                ++depth;
            else if (punct(k, ')') && --depth == 0)
                return k + 1;
        }
        return k;
    }

    struct Range {
        size_t first, last;
    };
    // Items separated by commas at the outer level from k, up to a closing
    // parenthesis or a word of `stops` at that level (or the end); k ends
    // there.
    std::vector<Range> items(size_t& k, const QSet<QString>& stops) const
    {
        // For "a, f(b, c), d FROM t" with FROM as a stop, this gives three ranges: a, f(b, c) and
        // d. k is then left on FROM, or on the unmatched ')' for callers to step past. Empty items
        // such as ",," give no range.
        std::vector<Range> out;
        int depth = 0;
        size_t first = k;
        for (; k < size(); ++k) {
            if (punct(k, '(')) {
                ++depth;
            } else if (punct(k, ')')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (punct(k, ',') || stops.contains(word(k)))) {
                if (k > first)
                    out.push_back({first, k - 1});
                if (!punct(k, ','))
                    return out;
                first = k + 1;
            }
        }
        if (k > first)
            out.push_back({first, k - 1});
        return out;
    }

private:
    std::vector<TsqlToken> m_all;
    std::vector<size_t> m_sig;
    std::map<size_t, QString> m_before, m_after;
};

// storeText reads these codes back: a leading N keeps Unicode text, and a trailing C pads to the
// length. Other never gets here, because wrap returns first.
QString kindCode(TableColumn::Kind kind)
{
    switch (kind) {
    case TableColumn::Kind::VarChar: return QStringLiteral("V");
    case TableColumn::Kind::Char: return QStringLiteral("C");
    case TableColumn::Kind::NVarChar: return QStringLiteral("NV");
    case TableColumn::Kind::NChar: return QStringLiteral("NC");
    case TableColumn::Kind::Other: break;
    }
    return {};
}

const TableColumn* findColumn(const std::vector<TableColumn>& columns, const QString& name)
{
    for (const TableColumn& c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

void wrap(Tokens& t, Tokens::Range r, const TableColumn* column, const QString& table)
{
    // A target that is not a known column, or not a character column, is left unwrapped.
    if (!column || column->kind == TableColumn::Kind::Other)
        return;
    t.before(r.first, QStringLiteral("KNIT_STORE_TEXT("));
    // For example, 'ab' bound for column NAME of ORDERS, a CHAR(5), becomes KNIT_STORE_TEXT('ab',
    // 'C', 5, 'ORDERS.NAME'), with the column name as TableColumn holds it.
    t.after(r.last, QStringLiteral(", '%1', %2, '%3.%4')").arg(kindCode(column->kind)).arg(column->length).arg(table, column->name));
}

// A select-list item without its alias ("x AS a", "x a").
Tokens::Range withoutAlias(const Tokens& t, Tokens::Range r)
{
    // "x AS a" loses its last two tokens.
    if (r.last >= r.first + 2 && t.word(r.last - 1) == QLatin1String("AS"))
        return {r.first, r.last - 2};
    const TsqlToken& last = t.at(r.last);
    // "COUNT(*) n" loses n because ')' ends an operand. "t.c" and "price * 2" stay whole, since
    // '.' is no operand end and a number is no alias.
    if (r.last > r.first && (last.kind == Kind::Identifier || last.kind == Kind::QuotedIdentifier)
        && !tsql::isKeyword(last.text)) {
        const TsqlToken& previous = t.at(r.last - 1);
        const bool endsOperand = previous.kind == Kind::Identifier || previous.kind == Kind::QuotedIdentifier
            || previous.kind == Kind::Number || previous.kind == Kind::String || previous.isPunct(QLatin1Char(')'));
        if (endsOperand && !tsql::isKeyword(previous.text))
            return {r.first, r.last - 1};
    }
    return r;
}

// Words that end a select list at the outer level.
const QSet<QString>& selectStops()
{
    static const QSet<QString> stops{QStringLiteral("FROM"),   QStringLiteral("WHERE"),     QStringLiteral("GROUP"),
                                     QStringLiteral("ORDER"),  QStringLiteral("UNION"),     QStringLiteral("EXCEPT"),
                                     QStringLiteral("HAVING"), QStringLiteral("INTERSECT"), QStringLiteral("OPTION")};
    return stops;
}

void shapeInsert(Tokens& t, const ColumnsOf& columnsOf)
{
    // k starts past INSERT.
    size_t k = 1;
    if (t.word(k) == QLatin1String("INTO"))
        ++k;
    const QString table = t.tableName(k);
    const std::vector<TableColumn> all = columnsOf(table);
    if (all.empty())
        return;
    std::vector<const TableColumn*> targets;
    // A column list maps each VALUES or SELECT position to a column, with null for a name the
    // table lacks. Without a list, the positions follow the table's own column order.
    if (t.punct(k, '(')) {
        ++k;
        for (const Tokens::Range& r : t.items(k, {}))
            targets.push_back(findColumn(all, t.at(r.last).nameValue().toUpper()));
        ++k; // the closing parenthesis
    } else {
        for (const TableColumn& c : all)
            targets.push_back(&c);
    }
    const auto wrapItems = [&](const std::vector<Tokens::Range>& items, bool select) {
        // Items beyond the number of targets stay as written.
        for (size_t i = 0; i < items.size() && i < targets.size(); ++i)
            wrap(t, select ? withoutAlias(t, items[i]) : items[i], targets[i], table);
    };
    if (t.word(k) == QLatin1String("VALUES")) {
        ++k;
        // Each row tuple of a multi-row VALUES is shaped, and the ++k after items steps over its
        // ')'.
        while (t.punct(k, '(')) {
            ++k;
            wrapItems(t.items(k, {}), false);
            ++k;
            if (!t.punct(k, ','))
                break;
            ++k;
        }
    } else if (t.word(k) == QLatin1String("SELECT")) {
        ++k;
        if (t.word(k) == QLatin1String("ALL") || t.word(k) == QLatin1String("DISTINCT"))
            ++k;
        // Both "TOP 5" and "TOP (@n)" are skipped before the select list is read.
        if (t.word(k) == QLatin1String("TOP")) {
            k = t.punct(k + 1, '(') ? t.pastParenthesis(k + 1) : k + 2;
            if (t.word(k) == QLatin1String("PERCENT"))
                ++k;
        }
        wrapItems(t.items(k, selectStops()), true);
    }
}

void shapeUpdate(Tokens& t, const ColumnsOf& columnsOf)
{
    size_t k = 1;
    const QString table = t.tableName(k);
    const std::vector<TableColumn> all = columnsOf(table);
    if (all.empty())
        return;
    // Table hints in WITH (...) are skipped to reach SET.
    if (t.word(k) == QLatin1String("WITH") && t.punct(k + 1, '('))
        k = t.pastParenthesis(k + 1);
    if (t.word(k) != QLatin1String("SET"))
        return;
    ++k;
    static const QSet<QString> stops{QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("OPTION")};
    for (const Tokens::Range& r : t.items(k, stops)) {
        size_t equals = r.first;
        while (equals <= r.last && !t.punct(equals, '='))
            ++equals;
        // An item without a left side, with nothing after '=' or with no '=' at all, is skipped,
        // as is one assigning a variable. In "SET name = 'x', @v = 1" only 'x' is wrapped.
        if (equals == r.first || equals >= r.last || t.at(equals - 1).text.startsWith(QLatin1Char('@')))
            continue;
        wrap(t, {equals + 1, r.last}, findColumn(all, t.at(equals - 1).nameValue().toUpper()), table);
    }
}

bool isComparison(const TsqlToken& t)
{
    static const QSet<QString> operators{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                         QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                         QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
    if (t.kind == Kind::Punct)
        return operators.contains(t.text);
    // NOT counts here so that "c NOT IN (...)" is seen from the column's side; a NOT before the
    // column is excluded by the caller.
    return t.isWord(QLatin1StringView("IN")) || t.isWord(QLatin1StringView("BETWEEN"))
        || t.isWord(QLatin1StringView("NOT"));
}

// SQL Server's error 2628 for a value too long for its column.
ServerError truncated(const QString& database, const QString& where, const QString& kept)
{
    // where is "TABLE.COLUMN" and is split at its first dot into the table and column of the
    // message.
    const qsizetype dot = where.indexOf(QLatin1Char('.'));
    return {2628, 16,
            QStringLiteral("String or binary data would be truncated in table '%1.dbo.%2', column '%3'. Truncated "
                           "value: '%4'.")
                .arg(database, where.left(dot), where.mid(dot + 1), kept)};
}

void storeText(sqlite3_context* context, int, sqlite3_value** argv)
{
    // A NULL stays NULL with no length check.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                            sqlite3_value_bytes(argv[0]));
    const QString kind = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    const int length = sqlite3_value_int(argv[2]);
    const QString where = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[3])));
    const auto* database = static_cast<const QString*>(sqlite3_user_data(context));

    const bool unicode = kind.startsWith(QLatin1Char('N'));
    QString text = unicode ? value : codePageText(value);
    // Lengths are counted in UTF-16 units for N kinds, and otherwise by the size codePage949 gives
    // for the converted text.
    const auto size = [&](const QString& s) { return unicode ? s.size() : codePage949(s).size(); };
    // A length of 0 (MAX) skips every check and the padding.
    if (length > 0) {
        // Blanks beyond the length go without a word, anything else is refused.
        while (size(text) > length && text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        // For CHAR(5), "ab" plus five blanks is cut to "ab" plus three blanks with no error.
        // "abcdefg" fails with error 2628, and the message shows "abcde" as the kept value.
        if (size(text) > length) {
            QString kept = text;
            while (size(kept) > length)
                kept.chop(1);
            const QByteArray message = storeMessage(truncated(*database, where, kept)).toUtf8();
            sqlite3_result_error(context, message.constData(), int(message.size()));
            return;
        }
        if (kind.endsWith(QLatin1Char('C')))
            text += QString(length - size(text), QLatin1Char(' '));
    }
    const QByteArray out = text.toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes, because out is freed on return.
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

TableColumn::Kind characterKind(const QString& declaredType, int* length)
{
    // The optional N marks a national type and VAR a varying one; the length is a number or MAX.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(N?)(VAR)?CHAR\s*(?:\(\s*(\d+|MAX)\s*\))?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(declaredType);
    if (!m.hasMatch())
        return TableColumn::Kind::Other;
    const QString n = m.captured(3);
    *length = n.isEmpty() ? 1 : n.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0 ? 0 : n.toInt();
    const bool national = !m.captured(1).isEmpty();
    const bool varying = !m.captured(2).isEmpty();
    if (national)
        return varying ? TableColumn::Kind::NVarChar : TableColumn::Kind::NChar;
    return varying ? TableColumn::Kind::VarChar : TableColumn::Kind::Char;
}

QString shapeWrites(const QString& statement, const ColumnsOf& columnsOf)
{
    Tokens t(statement);
    if (t.word(0) == QLatin1String("INSERT"))
        shapeInsert(t, columnsOf);
    else if (t.word(0) == QLatin1String("UPDATE"))
        shapeUpdate(t, columnsOf);
    // When nothing was inserted, the caller gets the statement back as it came.
    return t.changed() ? t.text() : statement;
}

QString paddedComparisons(const QString& statement, const ColumnsOf& columnsOf)
{
    Tokens t(statement);
    QSet<QString> padded;
    // Every CHAR and NCHAR column of every table named after FROM, JOIN, UPDATE or INTO goes into
    // one name set, so a name matches whichever table it belongs to.
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        const QString w = t.word(k);
        if (w != QLatin1String("FROM") && w != QLatin1String("JOIN") && w != QLatin1String("UPDATE")
            && w != QLatin1String("INTO"))
            continue;
        size_t at = k + 1;
        for (const TableColumn& c : columnsOf(t.tableName(at)))
            if (c.kind == TableColumn::Kind::Char || c.kind == TableColumn::Kind::NChar)
                padded.insert(c.name);
    }
    if (padded.isEmpty())
        return statement;
    // inSet covers the SET list of an UPDATE, whose "c = ..." items are assignments, not
    // comparisons.
    bool inSet = false;
    for (size_t k = 0; k < t.size(); ++k) {
        const QString w = t.word(k);
        if (w == QLatin1String("SET"))
            inSet = t.word(0) == QLatin1String("UPDATE");
        else if (w == QLatin1String("FROM") || w == QLatin1String("WHERE"))
            inSet = false;
        const TsqlToken& token = t.at(k);
        // A name followed by '(' is a function call, and one followed by '.' is a qualifier, not a
        // column.
        if ((token.kind != Kind::Identifier && token.kind != Kind::QuotedIdentifier)
            || !padded.contains(token.nameValue().toUpper()) || t.punct(k + 1, '(') || t.punct(k + 1, '.'))
            continue;
        const bool assigned = inSet && t.punct(k + 1, '=');
        const size_t start = k >= 2 && t.punct(k - 1, '.') ? k - 2 : k; // T.C: before T
        // The operator may come after the column or before it, and in "'AB' = t.code" it is looked
        // for before t.
        const bool compared = (k + 1 < t.size() && isComparison(t.at(k + 1)))
            || (start > 0 && isComparison(t.at(start - 1)) && !t.at(start - 1).isWord(QLatin1StringView("NOT")));
        if (compared && !assigned)
            t.after(k, QStringLiteral(" COLLATE RTRIM"));
    }
    return t.changed() ? t.text() : statement;
}

void registerStoreText(sqlite3* db, const QString* database)
{
    // storeText takes four arguments: the value, the kind code, the length and "TABLE.COLUMN". The
    // database name is passed as user data, for the error message.
    sqlite3_create_function_v2(db, "KNIT_STORE_TEXT", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               const_cast<QString*>(database), storeText, nullptr, nullptr, nullptr);
}

} // namespace knit::standin
