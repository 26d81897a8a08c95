/*
 * Translates one SQL Server statement into SQLite text for the embedded store by working on the
 * token list from tokenizeTsql. translate first runs passes that edit the tokens in place: it
 * drops SET NOCOUNT, drops lock hints while noting whether any asked for update locks, and can
 * swap the shift-sum subquery for its table. It then takes one of three paths. An sp_getapplock
 * batch is answered with SELECT 0 and the write lock. An EXEC is parsed into a procedure name and
 * literal arguments. Any other statement has TOP moved to LIMIT and character CASTs rewritten
 * before rewriteStatement joins the tokens into text. Failures come back as error text in the
 * translation, much of it in SQL Server's own wording.
 */
#include "TsqlDialect.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace knit::db {

namespace {

using Kind = TsqlToken::Kind;
using Tokens = std::vector<TsqlToken>;

// ---------------------------------------------------------------------------
// The one rewrite made for speed, not for the dialect.
//
// The order board sums the produced weight of every shift with this grouped
// subquery over MK_DAYMAKE_MAIN on each machine touch. The store keeps exactly
// these sums (same key columns, WEIGHT = SUM(WEIGHT) of the group, no row for
// an empty group) in the table MK_DAYMAKE_SHIFT, maintained by triggers, so
// the subquery is read from there instead of grouping the whole table each
// time. Only this exact subquery is replaced, compared token by token, with
// case, blanks and comments ignored; any other text stays as it is.
const QString kShiftSumsSubquery = QStringLiteral(
    "( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT "
    "From MK_DAYMAKE_MAIN GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN)");
// This one token takes the place of the whole parenthesised subquery, parentheses included, so an
// alias after it now names the table: ( SELECT ... ) S becomes MK_DAYMAKE_SHIFT S.
const QString kShiftSumsTable = QStringLiteral("MK_DAYMAKE_SHIFT");
// ---------------------------------------------------------------------------

qsizetype nextSignificant(const Tokens& tokens, qsizetype from)
{
    // Returns tokens.size() when no significant token remains at or after from, so every caller
    // compares the result with the size before indexing.
    const qsizetype n = static_cast<qsizetype>(tokens.size());
    while (from < n && !tokens[static_cast<size_t>(from)].isSignificant())
        ++from;
    return from;
}

const TsqlToken& at(const Tokens& tokens, qsizetype i) { return tokens[static_cast<size_t>(i)]; }

qsizetype size(const Tokens& tokens) { return static_cast<qsizetype>(tokens.size()); }

// Both first and last are inclusive: tokens first..last collapse into the one replacement, and
// every index after last moves down by last - first.
void replaceRange(Tokens& tokens, qsizetype first, qsizetype last, TsqlToken replacement)
{
    tokens.erase(tokens.begin() + first, tokens.begin() + last + 1);
    tokens.insert(tokens.begin() + first, std::move(replacement));
}

// SET NOCOUNT ON / OFF only silences row counts on SQL Server.
void dropNoCount(Tokens& tokens)
{
    for (qsizetype i = nextSignificant(tokens, 0); i < size(tokens); i = nextSignificant(tokens, i + 1)) {
        if (!at(tokens, i).isWord(QLatin1StringView("SET")))
            continue;
        const qsizetype option = nextSignificant(tokens, i + 1);
        if (option >= size(tokens) || !at(tokens, option).isWord(QLatin1StringView("NOCOUNT")))
            continue;
        qsizetype end = nextSignificant(tokens, option + 1);
        if (end >= size(tokens)
            || !(at(tokens, end).isWord(QLatin1StringView("ON")) || at(tokens, end).isWord(QLatin1StringView("OFF"))))
            continue;
        // A trailing semicolon goes with the statement, so no empty statement is left in front of
        // the next one.
        const qsizetype semicolon = nextSignificant(tokens, end + 1);
        if (semicolon < size(tokens) && at(tokens, semicolon).isPunct(QLatin1Char(';')))
            end = semicolon;
        // The span becomes one blank rather than nothing, so its neighbours stay apart: SET
        // NOCOUNT ON; SELECT 1 becomes ' SELECT 1', which rewriteStatement trims later. The scan
        // resumes after that blank.
        replaceRange(tokens, i, end, {Kind::Space, QStringLiteral(" ")});
    }
}

// Table hints (WITH (UPDLOCK, HOLDLOCK)) ask SQL Server for locks; the
// embedded store has no row locks (a writer holds the whole store), so the
// hint goes. Only a parenthesis of lock hints is dropped: WITH starts other
// things too (common table expressions, WITH (NOLOCK) aside).
// Whether any dropped hint asked for update locks.
bool dropTableHints(Tokens& tokens)
{
    // Only these four make the statement a locking read; NOLOCK, ROWLOCK and the other hints are
    // dropped without setting the flag.
    static const QStringList updateHints{QStringLiteral("UPDLOCK"), QStringLiteral("XLOCK"), QStringLiteral("HOLDLOCK"),
                                         QStringLiteral("TABLOCKX")};
    bool forUpdate = false;
    static const QStringList hints{QStringLiteral("UPDLOCK"), QStringLiteral("HOLDLOCK"), QStringLiteral("ROWLOCK"),
                                   QStringLiteral("PAGLOCK"), QStringLiteral("TABLOCK"),  QStringLiteral("TABLOCKX"),
                                   QStringLiteral("XLOCK"),   QStringLiteral("NOLOCK"),   QStringLiteral("READPAST"),
                                   QStringLiteral("SERIALIZABLE"), QStringLiteral("READCOMMITTED")};
    for (qsizetype i = nextSignificant(tokens, 0); i < size(tokens); i = nextSignificant(tokens, i + 1)) {
        if (!at(tokens, i).isWord(QLatin1StringView("WITH")))
            continue;
        // A match needs WITH, then (, then one or more known hints, then ). A common table
        // expression's WITH name AS ( has no parenthesis right after WITH, so it is left alone.
        qsizetype j = nextSignificant(tokens, i + 1);
        if (j >= size(tokens) || !at(tokens, j).isPunct(QLatin1Char('(')))
            continue;
        bool allHints = false;
        bool update = false;
        for (j = nextSignificant(tokens, j + 1); j < size(tokens); j = nextSignificant(tokens, j + 1)) {
            const TsqlToken& t = at(tokens, j);
            if (t.kind == Kind::Identifier && hints.contains(t.text.toUpper())) {
                allHints = true;
                update = update || updateHints.contains(t.text.toUpper());
                const qsizetype after = nextSignificant(tokens, j + 1);
                // A comma after a hint is stepped over here, so the loop's next step lands on the
                // following hint. Without a comma, the next token is read as a hint directly,
                // which makes commas optional.
                if (after < size(tokens) && at(tokens, after).isPunct(QLatin1Char(',')))
                    j = after;
                continue;
            }
            // The first token that is not a known hint ends the list. It must be the closing
            // parenthesis for the WITH to be dropped, so WITH () or WITH (INDEX(i)) stays.
            break;
        }
        if (!allHints || j >= size(tokens) || !at(tokens, j).isPunct(QLatin1Char(')')))
            continue;
        replaceRange(tokens, i, j, {Kind::Space, QStringLiteral(" ")});
        // Example: FROM T WITH (UPDLOCK, HOLDLOCK) becomes FROM T and makes the result true; WITH
        // (NOLOCK) is dropped as well but leaves it false.
        forUpdate = forUpdate || update;
    }
    return forUpdate;
}

void useShiftTotals(Tokens& tokens)
{
    // Built once from the subquery's own significant tokens, so the match below compares kind and
    // text only and skips any blanks and comments in the statement.
    static const Tokens pattern = [] {
        Tokens significant;
        for (TsqlToken& t : tokenizeTsql(kShiftSumsSubquery))
            if (t.isSignificant())
                significant.push_back(std::move(t));
        return significant;
    }();

    for (qsizetype i = nextSignificant(tokens, 0); i < size(tokens); i = nextSignificant(tokens, i + 1)) {
        if (!at(tokens, i).isPunct(QLatin1Char('(')))
            continue;
        qsizetype j = i;
        bool matches = true;
        // Pattern token 0 is the opening parenthesis at i itself. Each later one is compared with
        // the next significant token, which leaves j on the closing parenthesis when all of them
        // match.
        for (size_t p = 0; p < pattern.size(); ++p) {
            if (p > 0)
                j = nextSignificant(tokens, j + 1);
            if (j >= size(tokens) || at(tokens, j).kind != pattern[p].kind
                || at(tokens, j).text.compare(pattern[p].text, Qt::CaseInsensitive) != 0) {
                matches = false;
                break;
            }
        }
        // The scan resumes after the new table token, so the replaced text is never matched again.
        if (matches)
            replaceRange(tokens, i, j, {Kind::Identifier, kShiftSumsTable});
    }
}

// Words after which a + starts an operand (unary plus) instead of joining two.
bool isKeywordBeforeOperand(const TsqlToken& t)
{
    // After these words a + starts an operand, as in SELECT +5 or THEN +1, so it must not be
    // turned into concatenation.
    static const char* const keywords[] = {"SELECT", "WHERE", "AND",   "OR",     "NOT",  "ON",       "WHEN",
                                           "THEN",   "ELSE",  "CASE",  "IS",     "IN",   "LIKE",     "BETWEEN",
                                           "SET",    "VALUES", "BY",   "RETURN", "AS",   "FROM",     "JOIN",
                                           "HAVING", "EXISTS", "ALL",  "ANY",    "SOME", "UNION",    "DISTINCT",
                                           "TOP",    "WITH",  "INTO",  "ESCAPE"};
    for (const char* k : keywords)
        if (t.isWord(QLatin1StringView(k)))
            return true;
    return false;
}

// Whether t can be the left operand of a binary +: a literal, a name that is not one of the
// keywords above, or a closing parenthesis. Any other punctuation before + makes it unary.
bool endsOperand(const TsqlToken& t)
{
    switch (t.kind) {
    case Kind::Number:
    case Kind::String:
    case Kind::QuotedIdentifier:
        return true;
    case Kind::Identifier:
        return !isKeywordBeforeOperand(t);
    case Kind::Punct:
        return t.isPunct(QLatin1Char(')'));
    default:
        return false;
    }
}

QString incorrectSyntaxNear(const QString& text)
{
    return QStringLiteral("Incorrect syntax near '%1'.").arg(text);
}

// A character type of CONVERT or CAST: [N]VARCHAR or [N]CHAR [ ( n | MAX ) ].
struct CharacterType {
    // Chosen by the type: VARCHAR and NVARCHAR take the varying conversion, CHAR and NCHAR the one
    // that pads with blanks.
    QString function; // the store's function that converts to it
    // The length as text to splice into SQL: the n given, -1 for MAX, or DefaultConvertLength when
    // the type has no parenthesis.
    QString length;
    qsizetype end;    // the type's last token
};

// Gives nothing when the token at type is not a character type, or when its parenthesis holds
// anything other than a whole number or MAX, such as VARCHAR(@n) or VARCHAR(10.5). VARCHAR(20)
// gives length 20 with end on the closing parenthesis.
std::optional<CharacterType> matchCharacterType(const Tokens& tokens, qsizetype type)
{
    if (type >= size(tokens))
        return std::nullopt;
    const TsqlToken& t = at(tokens, type);
    const bool varying = t.isWord(QLatin1StringView("VARCHAR")) || t.isWord(QLatin1StringView("NVARCHAR"));
    if (!(varying || t.isWord(QLatin1StringView("CHAR")) || t.isWord(QLatin1StringView("NCHAR"))))
        return std::nullopt;
    CharacterType result{varying ? TsqlDialect::convertFunctionName() : TsqlDialect::convertCharFunctionName(),
                         QString::number(TsqlDialect::DefaultConvertLength), type};
    const qsizetype open = nextSignificant(tokens, type + 1);
    if (open >= size(tokens) || !at(tokens, open).isPunct(QLatin1Char('(')))
        return result;
    const qsizetype value = nextSignificant(tokens, open + 1);
    if (value >= size(tokens))
        return std::nullopt;
    const TsqlToken& v = at(tokens, value);
    bool whole = false;
    // toInt is called only for its success flag, so a number token such as 10.5 is refused.
    v.text.toInt(&whole);
    if (v.kind == Kind::Number && whole)
        result.length = v.text;
    else if (v.isWord(QLatin1StringView("MAX")))
        result.length = QStringLiteral("-1");
    else
        return std::nullopt;
    const qsizetype close = nextSignificant(tokens, value + 1);
    if (close >= size(tokens) || !at(tokens, close).isPunct(QLatin1Char(')')))
        return std::nullopt;
    result.end = close;
    return result;
}

struct ConvertHead {
    QString function;
    QString length;
    qsizetype comma; // the comma after the type
};

// CONVERT ( VARCHAR [ ( n | MAX ) ] ,  -- everything up to the value.
std::optional<ConvertHead> matchConvertHead(const Tokens& tokens, qsizetype convert)
{
    // Only the type and the comma after it are consumed. The value and any style argument stay in
    // place for rewriteStatement to copy.
    const qsizetype open = nextSignificant(tokens, convert + 1);
    if (open >= size(tokens) || !at(tokens, open).isPunct(QLatin1Char('(')))
        return std::nullopt;
    const std::optional<CharacterType> type = matchCharacterType(tokens, nextSignificant(tokens, open + 1));
    if (!type)
        return std::nullopt;
    const qsizetype next = nextSignificant(tokens, type->end + 1);
    if (next >= size(tokens) || !at(tokens, next).isPunct(QLatin1Char(',')))
        return std::nullopt;
    return ConvertHead{type->function, type->length, next};
}

// CAST ( x AS [N][VAR]CHAR [ ( n ) ] ) becomes the store's conversion of x,
// like CONVERT; casts to other types stay SQLite's.
void castsToCharacterTypes(Tokens& tokens)
{
    for (qsizetype i = nextSignificant(tokens, 0); i < size(tokens); i = nextSignificant(tokens, i + 1)) {
        if (!at(tokens, i).isWord(QLatin1StringView("CAST")))
            continue;
        const qsizetype open = nextSignificant(tokens, i + 1);
        if (open >= size(tokens) || !at(tokens, open).isPunct(QLatin1Char('(')))
            continue;
        // Depth counts from the CAST's own parenthesis, which makes it 1 inside, so only an AS at
        // the argument's top level counts. An AS inside a nested CAST or subquery is ignored, and
        // the last top-level AS is kept.
        int depth = 0;
        qsizetype as = -1;
        for (qsizetype j = open; j < size(tokens); j = nextSignificant(tokens, j + 1)) {
            const TsqlToken& t = at(tokens, j);
            if (t.isPunct(QLatin1Char('(')))
                ++depth;
            else if (t.isPunct(QLatin1Char(')')) && --depth == 0)
                break;
            else if (depth == 1 && t.isWord(QLatin1StringView("AS")))
                as = j;
        }
        // A CAST without a top-level AS is left as it is.
        if (as < 0)
            continue;
        const std::optional<CharacterType> type = matchCharacterType(tokens, nextSignificant(tokens, as + 1));
        if (!type)
            continue;
        const qsizetype close = nextSignificant(tokens, type->end + 1);
        if (close >= size(tokens) || !at(tokens, close).isPunct(QLatin1Char(')')))
            continue;
        // CAST ( x AS type ) -> NAME ( n , x )
        tokens.erase(tokens.begin() + as, tokens.begin() + close);
        // AS is erased first and the length inserted after open second; the insertion point lies
        // before both as and close, so they stay valid. Example: CAST(x AS VARCHAR(10)) becomes
        // NAME(10,x ), with the blank before AS kept. CAST(x AS CHAR) gets DefaultConvertLength.
        tokens.insert(tokens.begin() + open + 1, {{Kind::Number, type->length}, {Kind::Punct, QStringLiteral(",")}});
        // The scan then carries on inside this call's parentheses, so a nested CAST is rewritten
        // too.
        tokens[static_cast<size_t>(i)] = {Kind::Identifier, type->function};
    }
}

bool isSetOperator(const TsqlToken& t)
{
    return t.isWord(QLatin1StringView("UNION")) || t.isWord(QLatin1StringView("EXCEPT"))
        || t.isWord(QLatin1StringView("INTERSECT"));
}

// SELECT [ALL | DISTINCT] TOP n | TOP ( n ) ... -> SELECT ... LIMIT n, the
// LIMIT at the end of the query the SELECT begins (its closing parenthesis,
// or the statement's end). An error for what SQLite cannot say so.
QString topToLimit(Tokens& tokens)
{
    for (qsizetype i = nextSignificant(tokens, 0); i < size(tokens); i = nextSignificant(tokens, i + 1)) {
        if (!at(tokens, i).isWord(QLatin1StringView("TOP")))
            continue;
        // head walks back to the significant token before TOP, and one token further past ALL or
        // DISTINCT. When TOP is the first token, head stays on TOP itself and the SELECT check
        // fails.
        qsizetype head = i;
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (!at(tokens, j).isSignificant())
                continue;
            head = j;
            break;
        }
        const TsqlToken& before = at(tokens, head);
        if (before.isWord(QLatin1StringView("ALL")) || before.isWord(QLatin1StringView("DISTINCT"))) {
            for (qsizetype j = head - 1; j >= 0; --j) {
                if (!at(tokens, j).isSignificant())
                    continue;
                head = j;
                break;
            }
        }
        if (!at(tokens, head).isWord(QLatin1StringView("SELECT")))
            return QStringLiteral("The embedded store takes TOP only in a SELECT.");
        // value is the count and last is the count's final token: the count itself, or the ) of
        // TOP ( n ). Only a number literal is accepted, so TOP (@n) is a syntax error near TOP.
        qsizetype value = nextSignificant(tokens, i + 1);
        qsizetype last = value;
        if (value < size(tokens) && at(tokens, value).isPunct(QLatin1Char('('))) {
            value = nextSignificant(tokens, value + 1);
            last = nextSignificant(tokens, value + 1);
            if (last >= size(tokens) || !at(tokens, last).isPunct(QLatin1Char(')')))
                return incorrectSyntaxNear(QStringLiteral("TOP"));
        }
        if (value >= size(tokens) || at(tokens, value).kind != Kind::Number)
            return incorrectSyntaxNear(QStringLiteral("TOP"));
        const qsizetype after = nextSignificant(tokens, last + 1);
        if (after < size(tokens)
            && (at(tokens, after).isWord(QLatin1StringView("PERCENT")) || at(tokens, after).isWord(QLatin1StringView("WITH"))))
            return QStringLiteral("The embedded store does not take TOP ... PERCENT or WITH TIES.");
        const QString count = at(tokens, value).text;
        // The end of the query: the parenthesis that closes the SELECT's level.
        int depth = 0;
        qsizetype end = size(tokens);
        // The scan starts after the count at depth 0. A ( raises the depth, a ) at depth 0 is the
        // parenthesis closing this SELECT, and a ; at depth 0 ends the statement. A set operator
        // at depth 0 is refused, because a LIMIT at the end would cover the whole compound query.
        for (qsizetype j = after; j < size(tokens); j = nextSignificant(tokens, j + 1)) {
            const TsqlToken& t = at(tokens, j);
            if (t.isPunct(QLatin1Char('(')))
                ++depth;
            else if (t.isPunct(QLatin1Char(')')) && depth-- == 0) {
                end = j;
                break;
            } else if (depth == 0 && isSetOperator(t)) {
                return QStringLiteral("The embedded store does not take TOP in a query joined by %1.").arg(t.text.toUpper());
            } else if (depth == 0 && t.isPunct(QLatin1Char(';'))) {
                end = j;
                break;
            }
        }
        // Inserting at end before erasing keeps i..last valid, since end lies after them. The
        // LIMIT token carries its own blanks so it never joins its neighbours. SELECT TOP 10 A
        // FROM T ORDER BY A gives SELECT  A FROM T ORDER BY A LIMIT 10, and inside (SELECT TOP 1 X
        // FROM T) the LIMIT lands before the ).
        tokens.insert(tokens.begin() + end, {Kind::Identifier, QStringLiteral(" LIMIT ") + count + QLatin1Char(' ')});
        tokens.erase(tokens.begin() + i, tokens.begin() + last + 1);
        // The scan resumes after the SELECT, so a TOP in a nested or later SELECT is found on the
        // following passes.
        i = head;
    }
    return {};
}

// Joins the tokens back into text in one pass and applies the rewrites that only need a token's
// neighbours. previous is the last significant token handled, which the + and DBO rules look back
// at.
QString rewriteStatement(const Tokens& tokens)
{
    QString out;
    qsizetype previous = -1; // the last significant token, in source order
    for (qsizetype i = 0; i < size(tokens); ++i) {
        const TsqlToken& t = at(tokens, i);
        if (!t.isSignificant()) {
            out += t.kind == Kind::Comment ? QStringLiteral(" ") : t.text;
            continue;
        }
        const qsizetype next = nextSignificant(tokens, i + 1);
        const bool beforeDot = next < size(tokens) && at(tokens, next).isPunct(QLatin1Char('.'));
        const bool beforeParen = next < size(tokens) && at(tokens, next).isPunct(QLatin1Char('('));

        if (t.kind == Kind::Identifier) {
            const bool afterDot = previous >= 0 && at(tokens, previous).isPunct(QLatin1Char('.'));
            // A DBO before a dot is dropped, so dbo.T reads T; a DBO that follows a dot, as in
            // X.DBO.T, stays.
            if (t.isWord(QLatin1StringView("DBO")) && beforeDot && !afterDot) {
                i = next; // drop "DBO" and its dot
                previous = next;
                continue;
            }
            // ISNULL is renamed only as a call, so a column named ISNULL is kept.
            if (t.isWord(QLatin1StringView("ISNULL")) && beforeParen) {
                out += QStringLiteral("IFNULL");
            } else if (t.isWord(QLatin1StringView("CONVERT"))) {
                // CONVERT(VARCHAR(10), x, 120) is emitted as the conversion function's name
                // followed by (10, and copying resumes after the comma, giving NAME(10, x, 120). A
                // CONVERT to any other type is copied unchanged.
                if (const auto head = matchConvertHead(tokens, i)) {
                    out += head->function + QLatin1Char('(') + head->length + QLatin1Char(',');
                    i = head->comma;
                    previous = head->comma;
                    continue;
                }
                out += t.text;
            } else {
                out += t.text;
            }
        } else if (t.kind == Kind::String && t.hasNationalPrefix()) {
            // N'abc' loses its N prefix and becomes 'abc'.
            out += t.text.mid(1);
        } else if (t.isPunct(QLatin1Char('+')) && previous >= 0 && endsOperand(at(tokens, previous))) {
            const bool betweenNumbers = at(tokens, previous).kind == Kind::Number && next < size(tokens)
                && at(tokens, next).kind == Kind::Number;
            out += betweenNumbers ? t.text : QStringLiteral("||");
        } else {
            out += t.text;
        }
        previous = i;
    }
    // Trimming removes the blanks that dropped spans leave at either end.
    return out.trimmed();
}


// A literal argument of EXEC, or nothing with an error.
std::optional<QVariant> procedureArgument(const Tokens& tokens, qsizetype& i, QString& error)
{
    // i comes in on the argument's first token and leaves on its last, so the caller steps past
    // it.
    const TsqlToken* t = &at(tokens, i);
    QString sign;
    // A sign is accepted only before a number: -5 gives -5 and +5 gives 5. A sign before a string,
    // or at the end, is a syntax error near the sign.
    if (t->isPunct(QLatin1Char('-')) || t->isPunct(QLatin1Char('+'))) {
        sign = t->text == QLatin1String("-") ? QStringLiteral("-") : QString();
        i = nextSignificant(tokens, i + 1);
        if (i >= size(tokens) || at(tokens, i).kind != Kind::Number) {
            error = incorrectSyntaxNear(t->text);
            return std::nullopt;
        }
        t = &at(tokens, i);
    }
    if (t->kind == Kind::String) {
        if (!t->terminated) {
            error = QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(t->stringValue());
            return std::nullopt;
        }
        return QVariant(t->stringValue());
    }
    // Hex literals such as 0x1F fall through to the syntax error. A number that parses as a 64-bit
    // integer becomes one, so -3 gives qlonglong -3. Anything else, such as 12.5 or an integer too
    // large for qlonglong, becomes a double.
    if (t->kind == Kind::Number && !t->text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString text = sign + t->text;
        bool whole = false;
        const qlonglong integer = text.toLongLong(&whole);
        if (whole)
            return QVariant(integer);
        return QVariant(text.toDouble());
    }
    if (t->isWord(QLatin1StringView("NULL")))
        return QVariant();
    error = incorrectSyntaxNear(t->text);
    return std::nullopt;
}

// EXEC [schema.]name [arg [, arg]...] [;]
TsqlTranslation procedureCall(const Tokens& tokens, qsizetype exec)
{
    TsqlTranslation call;
    qsizetype previous = exec;
    qsizetype i = nextSignificant(tokens, exec + 1);
    // Name parts are joined by dots and the procedure is the last part, so EXEC dbo.P_X and EXEC
    // P_X give the same name. An @variable, as in EXEC @r = P, is a syntax error near it. A
    // missing part after EXEC or after a dot is an error near that EXEC or dot.
    for (;;) {
        if (i >= size(tokens)) {
            call.error = incorrectSyntaxNear(at(tokens, previous).text);
            return call;
        }
        const TsqlToken& part = at(tokens, i);
        if (!(part.kind == Kind::QuotedIdentifier
              || (part.kind == Kind::Identifier && !part.text.startsWith(QLatin1Char('@'))))) {
            call.error = incorrectSyntaxNear(part.text);
            return call;
        }
        call.procedure = part.nameValue();
        i = nextSignificant(tokens, i + 1);
        if (i < size(tokens) && at(tokens, i).isPunct(QLatin1Char('.'))) {
            previous = i;
            i = nextSignificant(tokens, i + 1);
            continue;
        }
        break;
    }

    const auto atEnd = [&] { return i >= size(tokens) || at(tokens, i).isPunct(QLatin1Char(';')); };
    // Arguments are literals separated by commas, with nothing after the last. EXEC P 1, 'a', NULL
    // gives 1, "a" and a null. EXEC P 1 2 fails near 2, EXEC P 1, fails near the comma, and a
    // named argument @x = 1 fails near @x.
    while (!atEnd()) {
        QString error;
        const std::optional<QVariant> value = procedureArgument(tokens, i, error);
        if (!value) {
            call.error = error;
            return call;
        }
        call.arguments.append(*value);
        i = nextSignificant(tokens, i + 1);
        if (atEnd())
            break;
        if (!at(tokens, i).isPunct(QLatin1Char(','))) {
            call.error = incorrectSyntaxNear(at(tokens, i).text);
            return call;
        }
        const qsizetype comma = i;
        i = nextSignificant(tokens, i + 1);
        if (atEnd()) {
            call.error = incorrectSyntaxNear(at(tokens, comma).text);
            return call;
        }
    }
    // i stops on the semicolon when one ends the call, so EXEC P 1; SELECT 2 fails near SELECT.
    if (i < size(tokens)) { // the semicolon: nothing may follow it
        const qsizetype rest = nextSignificant(tokens, i + 1);
        if (rest < size(tokens))
            call.error = incorrectSyntaxNear(at(tokens, rest).text);
    }
    return call;
}

// DECLARE @v INT [;] EXEC[UTE] @v = [DBO.]sp_getapplock @Name = value, ... [;]
// SELECT @v [[AS] name] [;] -- a transaction's application lock and its
// answer. The embedded store has one lock, its write lock: the statement takes
// it (locksForUpdate, as a locking read does) and answers 0, granted. Every
// mode takes the write lock; the wait is the store's busy timeout, whatever
// @LockTimeout says. The lock lasts for the transaction, so only the owner
// Transaction can be had. Without a transaction nothing is locked.
class ApplicationLock {
public:
    // Keeps a reference to the tokens, so it is used only while translate's token list lives. m_i
    // is a cursor that word, punct and next move forward over significant tokens.
    explicit ApplicationLock(const Tokens& tokens) : m_tokens(tokens) {}

    // Nothing when the text does not begin with DECLARE.
    std::optional<TsqlTranslation> translate()
    {
        m_i = nextSignificant(m_tokens, 0);
        // A statement that does not start with DECLARE gives nothing, and translate goes on to its
        // other paths. Once DECLARE is seen, this class gives the answer: the lock or an error.
        if (!word("DECLARE"))
            return std::nullopt;
        TsqlTranslation t;
        t.error = parse();
        if (t.ok()) {
            // The column is named only when the SELECT named one: SELECT @r AS Result gives SELECT
            // 0 AS "Result", and SELECT @r gives SELECT 0.
            t.sql = QStringLiteral("SELECT 0") + (m_column.isNull() ? QString() : QStringLiteral(" AS \"%1\"").arg(m_column));
            t.locksForUpdate = true;
        }
        return t;
    }

private:
    QString parse()
    {
        // Read before isVariable checks it; when the token is not a variable, parse fails at once
        // and the text goes unused.
        const QString variable = current().text;
        if (!isVariable() || !next() || !word("INT"))
            return unsupported();
        // The semicolons between the three statements are optional.
        semicolon();
        if (!(word("EXEC") || word("EXECUTE")) || !sameVariable(variable) || !punct('='))
            return unsupported();
        // An optional DBO must be followed by its dot; DBO alone is refused.
        if (word("DBO") && !punct('.'))
            return unsupported();
        if (!word("sp_getapplock"))
            return unsupported();

        QHash<QString, TsqlToken> arguments;
        // Takes at least one @Name = value pair, separated by commas. Names compare without case.
        // A name outside the five known ones, or one given twice, ends parsing with SQL Server's
        // message, and each value must be a string or number literal.
        do {
            const TsqlToken name = current();
            if (!isVariable() || !next() || !punct('='))
                return unsupported();
            const QString key = name.text.toLower();
            static const QStringList known{QStringLiteral("@resource"), QStringLiteral("@lockmode"),
                                           QStringLiteral("@lockowner"), QStringLiteral("@locktimeout"),
                                           QStringLiteral("@dbprincipal")};
            if (!known.contains(key))
                return QStringLiteral("%1 is not a parameter for procedure sp_getapplock.").arg(name.text);
            if (arguments.contains(key))
                return QStringLiteral("Procedure or function sp_getapplock has too many arguments specified.");
            if (peek().kind != Kind::String && peek().kind != Kind::Number)
                return unsupported();
            arguments.insert(key, current());
            next();
        } while (punct(','));
        semicolon();

        if (!word("SELECT") || !sameVariable(variable))
            return unsupported();
        // SELECT @v may be followed by a column name, with or without AS; an AS with no name after
        // it is refused.
        if (word("AS") && !(peek().kind == Kind::Identifier || peek().kind == Kind::QuotedIdentifier))
            return unsupported();
        if (peek().kind == Kind::Identifier || peek().kind == Kind::QuotedIdentifier) {
            m_column = current().nameValue();
            next();
        }
        semicolon();
        // Nothing may follow the last optional semicolon.
        if (m_i < size(m_tokens))
            return incorrectSyntaxNear(current().text);

        static const QStringList modes{QStringLiteral("shared"), QStringLiteral("update"),
                                       QStringLiteral("intentshared"), QStringLiteral("intentexclusive"),
                                       QStringLiteral("exclusive")};
        // @Resource must be a non-empty string and @LockMode one of the five modes in any case,
        // such as 'Exclusive'. @LockTimeout and @DbPrincipal are accepted and not used.
        const TsqlToken resource = arguments.value(QStringLiteral("@resource"));
        if (resource.kind != Kind::String || resource.stringValue().isEmpty())
            return QStringLiteral("sp_getapplock needs a @Resource.");
        const TsqlToken mode = arguments.value(QStringLiteral("@lockmode"));
        if (mode.kind != Kind::String || !modes.contains(mode.stringValue().toLower()))
            return QStringLiteral("The parameter @LockMode of sp_getapplock must be Shared, Update, IntentShared, "
                                  "IntentExclusive or Exclusive.");
        const auto owner = arguments.constFind(QStringLiteral("@lockowner"));
        // @LockOwner may be left out; if given, it must be 'Transaction' in any case.
        if (owner != arguments.constEnd() && owner->stringValue().compare(QLatin1String("Transaction"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("The embedded store holds application locks only for a transaction "
                                  "(@LockOwner = 'Transaction').");
        return {};
    }

    // Points at the token where parsing stopped. When the text ran out, it gives the general
    // message showing the one form accepted.
    QString unsupported() const
    {
        return m_i < size(m_tokens) ? incorrectSyntaxNear(current().text)
                                    : QStringLiteral("The embedded store runs DECLARE only to take an application "
                                                     "lock: DECLARE @v INT EXEC @v = sp_getapplock ... SELECT @v.");
    }

    // Clamps to the last token so an error can still quote something at the end. The size is at
    // least one here, because DECLARE was matched before any call.
    const TsqlToken& current() const { return at(m_tokens, std::min(m_i, size(m_tokens) - 1)); }
    // Past the end it returns a blank token, so kind and text checks fail without indexing out of
    // range.
    TsqlToken peek() const { return m_i < size(m_tokens) ? at(m_tokens, m_i) : TsqlToken{Kind::Space, {}}; }
    // Always returns true so it can be chained inside && conditions.
    bool next()
    {
        m_i = nextSignificant(m_tokens, m_i + 1);
        return true;
    }
    // word and punct move on only when they match, which lets optional parts be tried and skipped.
    bool word(const char* w)
    {
        if (m_i >= size(m_tokens) || !at(m_tokens, m_i).isWord(QLatin1StringView(w)))
            return false;
        return next();
    }
    bool punct(char c)
    {
        if (m_i >= size(m_tokens) || !at(m_tokens, m_i).isPunct(QLatin1Char(c)))
            return false;
        return next();
    }
    void semicolon() { punct(';'); }
    // A variable is @ followed by at least one more character.
    bool isVariable() const
    {
        return m_i < size(m_tokens) && peek().kind == Kind::Identifier && peek().text.startsWith(QLatin1Char('@'))
            && peek().text.size() > 1;
    }
    bool sameVariable(const QString& variable)
    {
        if (!isVariable() || peek().text.compare(variable, Qt::CaseInsensitive) != 0)
            return false;
        return next();
    }

    const Tokens& m_tokens;
    qsizetype m_i = 0;
    QString m_column; // null: the SELECT names no column
};

} // namespace

TsqlTranslation TsqlDialect::translate(const QString& statement) const
{
    // The order matters. The NOCOUNT and hint passes run first, so SET NOCOUNT ON; DECLARE ... is
    // still seen as a lock batch. TOP is moved before the CAST pass, and rewriteStatement turns
    // the tokens into text last.
    Tokens tokens = tokenizeTsql(statement);
    dropNoCount(tokens);
    const bool locksForUpdate = dropTableHints(tokens);
    // The subquery swap runs only when the options ask for it.
    if (m_options.useShiftTotals)
        useShiftTotals(tokens);

    if (std::optional<TsqlTranslation> lock = ApplicationLock(tokens).translate())
        return *lock;

    const qsizetype first = nextSignificant(tokens, 0);
    if (first < size(tokens)
        && (at(tokens, first).isWord(QLatin1StringView("EXEC")) || at(tokens, first).isWord(QLatin1StringView("EXECUTE"))))
        return procedureCall(tokens, first);

    TsqlTranslation translation;
    translation.error = topToLimit(tokens);
    if (!translation.ok())
        return translation;
    castsToCharacterTypes(tokens);
    translation.sql = rewriteStatement(tokens);
    // A statement carrying an update-lock hint is reported as a locking read: SELECT ... WITH
    // (UPDLOCK) sets locksForUpdate.
    translation.locksForUpdate = locksForUpdate;
    return translation;
}

} // namespace knit::db
