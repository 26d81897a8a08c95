/*
 * Tests the translation of T-SQL batches into the embedded SQLite store's dialect, together with
 * the store functions and text helpers that keep SQL Server's results. TsqlDialect::translate
 * returns a TsqlTranslation that holds one of three things: rewritten sql, a procedure name with
 * parsed arguments, or an error text. ok(), isProcedureCall() and locksForUpdate tell the caller
 * which of these it got. Other tests run T-SQL expressions through a FixtureStore connection to
 * check CONVERT, CAST and LIKE as the store evaluates them. The rest call unicodeLiterals,
 * likeMatches, realDisplayText and dateTimeStyle120 directly. Each test builds its own dialect or
 * store, and kShiftSums is the only value the tests share.
 */
#include "platform/db/LikePattern.h"
#include "platform/db/StoreFunctions.h"
#include "platform/db/TsqlDialect.h"
#include "platform/db/UnicodeLiterals.h"
#include "platform/db/ValueText.h"
#include "support/FixtureStore.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <cmath>

using knit::db::TsqlDialect;
using knit::db::TsqlTranslation;

namespace {

// Translates one statement that must come back as plain SQL: neither an error nor a procedure
// call. Only the SQL text is returned, so cases compare text alone. The checks are EXPECT and not
// ASSERT, so a failed translation still returns t.sql, and the caller's comparison reports the
// difference as well.
QString translated(const QString& statement, TsqlDialect::Options options = {})
{
    // Default Options rewrite the shift-sum subquery, as ReadsShiftSumsFromTheirTable shows; a
    // case that must keep that subquery passes useShiftTotals = false.
    const TsqlTranslation t = TsqlDialect(options).translate(statement);
    EXPECT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_FALSE(t.isProcedureCall());
    return t.sql;
}

// The exact join subquery that the dialect replaces with MK_DAYMAKE_SHIFT. Its leading blank also
// checks that translation trims the statement.
const char* const kShiftSums = " LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT "
                               "         From MK_DAYMAKE_MAIN "
                               "         GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE";

} // namespace

// Each input must translate to its output text exactly. Blanks around the statement are trimmed,
// so " SELECT GETDATE() " gives "SELECT GETDATE()".
TEST(TsqlDialect, RewritesStatementsToSqlite)
{
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        // SET NOCOUNT and the schema prefix
        {" SET NOCOUNT ON \n SELECT  A.ROLL_NUM FROM MK_DAYMAKE A ", "SELECT  A.ROLL_NUM FROM MK_DAYMAKE A"},
        {"set nocount off; SELECT 1", "SELECT 1"},
        {"UPDATE T SET NOCOUNT = 1", "UPDATE T SET NOCOUNT = 1"},
        {"SELECT DBO.MAKE_JAN(A.X, 'a') FROM dbo.T", "SELECT MAKE_JAN(A.X, 'a') FROM T"},
        {"SELECT A.DBO FROM T A", "SELECT A.DBO FROM T A"},
        // ISNULL as a function only
        {"SELECT ISNULL(H.STYLE_NO, '') , isnull (X.WEIGHT, 0) FROM T", "SELECT IFNULL(H.STYLE_NO, '') , IFNULL (X.WEIGHT, 0) FROM T"},
        {"SELECT 1 AS ISNULL WHERE A IS NULL", "SELECT 1 AS ISNULL WHERE A IS NULL"},
        // + joins texts; numbers and unary plus stay
        {" '[' + Z.STYLE_NO + '] ' + CASE WHEN 1=1 THEN 'a' END + ' - '",
         "'[' || Z.STYLE_NO || '] ' || CASE WHEN 1=1 THEN 'a' END || ' - '"},
        {"E.MACH_NAME + ' 호기' AS MACH_NAME", "E.MACH_NAME || ' 호기' AS MACH_NAME"},
        {"ISNULL(G.WS_NAME, '')+'('+I.CLASS_NAME+')'", "IFNULL(G.WS_NAME, '')||'('||I.CLASS_NAME||')'"},
        {"SELECT 1 + 2, 1.5+.5", "SELECT 1 + 2, 1.5+.5"},
        {"WHERE WS_SERL = +7 AND X IN (+1, -2)", "WHERE WS_SERL = +7 AND X IN (+1, -2)"},
        {"SELECT + 3", "SELECT + 3"},
        // nothing inside literals, quoted names or comments is touched
        {"SELECT 'DBO.X + ISNULL(y) '' SET NOCOUNT ON' AS [A + B]", "SELECT 'DBO.X + ISNULL(y) '' SET NOCOUNT ON' AS [A + B]"},
        {"SELECT 'it''s' + 'x'", "SELECT 'it''s' || 'x'"},
        {"SELECT 1 -- ISNULL( + 'x'\n, 2 /* a /* nested */ comment */ + 3",
         "SELECT 1  \n, 2   + 3"},
        {"SELECT N'한글' + N'x'", "SELECT '한글' || 'x'"},
        // CONVERT to a text type
        {"SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ", "SELECT KNIT_CONVERT_VARCHAR(20, GETDATE(), 120)"},
        {"' [' + '생산잔량 : '  +  CONVERT(VARCHAR(11),  DBO.MAKE_JAN(A.COM_CODE, ISNULL(B.SMP_NO, ''))) + ' KG]'",
         "' [' || '생산잔량 : '  ||  KNIT_CONVERT_VARCHAR(11,  MAKE_JAN(A.COM_CODE, IFNULL(B.SMP_NO, ''))) || ' KG]'"},
        {"convert ( nvarchar ( 5 ) , x )", "KNIT_CONVERT_VARCHAR(5, x )"},
        {"CONVERT(CHAR, x)", "KNIT_CONVERT_CHAR(30, x)"},
        {"CONVERT(VARCHAR(MAX), x)", "KNIT_CONVERT_VARCHAR(-1, x)"},
        {"CONVERT(INT, x)", "CONVERT(INT, x)"},
        // lock hints go; other WITH clauses stay
        {"SELECT MAX(ROLL_NUM) FROM MK_DAYMAKE WITH (UPDLOCK, HOLDLOCK) WHERE A = 1",
         "SELECT MAX(ROLL_NUM) FROM MK_DAYMAKE   WHERE A = 1"},
        {"SELECT X FROM T with ( nolock )", "SELECT X FROM T"},
        {"WITH R AS (SELECT 1) SELECT * FROM R", "WITH R AS (SELECT 1) SELECT * FROM R"},
        {"SELECT 'WITH (UPDLOCK)'", "SELECT 'WITH (UPDLOCK)'"},
        // GETDATE is a function of the store and needs no change
        {" SELECT GETDATE() ", "SELECT GETDATE()"},
        // an unclosed literal is left for the database to reject
        {"SELECT 'abc + ISNULL(", "SELECT 'abc + ISNULL("},
    };
    // fromUtf8 is needed because several cases hold Korean text in UTF-8 char literals; the input
    // is streamed so that a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(translated(QString::fromUtf8(c.input)), QString::fromUtf8(c.output)) << c.input;
}

TEST(TsqlDialect, ReadsShiftSumsFromTheirTable)
{
    // The whole parenthesised subquery collapses into the table name, and the alias X and the
    // blanks around it are kept.
    const QString expected = QStringLiteral("LEFT OUTER JOIN  MK_DAYMAKE_SHIFT X  ON B.ORDER_DATE = X.JOB_DATE");
    EXPECT_EQ(translated(QString::fromUtf8(kShiftSums)), expected);

    // Case, line breaks, blanks and comments do not matter.
    EXPECT_EQ(translated(QStringLiteral("LEFT OUTER JOIN  (select job_date,mach_code,ord_serl,day_gubun,sum(weight) as weight\r\n"
                                        "from mk_daymake_main /* shifts */ group by job_date,mach_code,ord_serl,day_gubun) X  "
                                        "ON B.ORDER_DATE = X.JOB_DATE")),
              expected);

    // Any other subquery stays, and a store without the table keeps it too.
    const char* const others[] = {
        "( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT) AS WEIGHT From MK_DAYMAKE_MAIN "
        "GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO) X",
        "( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT From MK_DAYMAKE_MAIN "
        "WHERE LOT_NO = 'A' GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN) X",
        "SELECT '( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT From MK_DAYMAKE_MAIN "
        "GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN)'",
    };
    // These inputs have no outer blanks, so translation must return them unchanged: one has an
    // extra column, one has a WHERE clause, and one sits inside a string literal.
    for (const char* other : others)
        EXPECT_EQ(translated(QString::fromUtf8(other)), QString::fromUtf8(other)) << other;
    // Without the table the only change left is trimming, so the expected text is kShiftSums
    // trimmed.
    TsqlDialect::Options withoutTable;
    withoutTable.useShiftTotals = false;
    EXPECT_EQ(translated(QString::fromUtf8(kShiftSums), withoutTable),
              QString::fromUtf8(kShiftSums).trimmed());
}

TEST(TsqlDialect, TurnsExecIntoProcedureCalls)
{
    // The SET NOCOUNT ON before EXEC is dropped. Quoted arguments become texts with '' undoubled,
    // so 'P''O-1' gives P'O-1, and each empty literal must compare equal to QString().
    const TsqlTranslation lots = TsqlDialect().translate(
        QStringLiteral(" SET NOCOUNT ON  EXEC CHK_LOT_NO_PASS_COM_MULTI '0002', 'P''O-1', '3', '1', '2026/03/14', '', ''"));
    ASSERT_TRUE(lots.ok()) << lots.error.toStdString();
    EXPECT_EQ(lots.procedure, QStringLiteral("CHK_LOT_NO_PASS_COM_MULTI"));
    EXPECT_EQ(lots.arguments,
              (QVariantList{QStringLiteral("0002"), QStringLiteral("P'O-1"), QStringLiteral("3"), QStringLiteral("1"),
                            QStringLiteral("2026/03/14"), QString(), QString()}));

    // The order progress call: nine lines, an unquoted number among texts.
    const TsqlTranslation progress = TsqlDialect().translate(QStringLiteral(
        " EXEC FZMQ0107_4  '2026/03/15', \r\n '', \r\n '', \r\n '', \r\n '', \r\n '1', \r\n '', \r\n  24, \r\n '', '',  '',  '',  '' "));
    // ASSERT stops the test here, so the index checks below never read from a failed translation.
    ASSERT_TRUE(progress.ok()) << progress.error.toStdString();
    EXPECT_EQ(progress.procedure, QStringLiteral("FZMQ0107_4"));
    // Thirteen arguments must come through despite the CR LF breaks between them.
    ASSERT_EQ(progress.arguments.size(), 13);
    // The unquoted 24 becomes a qlonglong, not the text "24".
    EXPECT_EQ(progress.arguments.at(7), QVariant(qlonglong(24)));

    // The lowercase execute keyword, the dbo. prefix, the brackets around the name and the
    // trailing semicolon are all accepted. -3.5 becomes a double, +2 a qlonglong, NULL an invalid
    // QVariant, and N'가' a text.
    const TsqlTranslation other = TsqlDialect().translate(QStringLiteral("execute dbo.[My Proc] -3.5, +2, NULL, N'가';"));
    ASSERT_TRUE(other.ok()) << other.error.toStdString();
    EXPECT_EQ(other.procedure, QStringLiteral("My Proc"));
    EXPECT_EQ(other.arguments, (QVariantList{QVariant(-3.5), QVariant(qlonglong(2)), QVariant(), QStringLiteral("가")}));

    // A procedure with no arguments is still a call, with an empty argument list.
    const TsqlTranslation none = TsqlDialect().translate(QStringLiteral("EXEC P"));
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.procedure, QStringLiteral("P"));
    EXPECT_TRUE(none.arguments.isEmpty());
}

// TOP n and TOP (n) of a SELECT become SQLite's LIMIT at the end of that
// query; what LIMIT cannot say is refused rather than run otherwise.
TEST(TsqlDialect, TopBecomesLimitOfItsQuery)
{
    // Refused cases: PERCENT and WITH TIES; a TOP before UNION, where SQLite would apply a LIMIT
    // at the end to the whole compound; and TOP on DELETE.
    const struct {
        const char* input;
        const char* output; // nullptr: refused
    } cases[] = {
        {"SELECT TOP 1 ROLL_NUM FROM MK_DAYMAKE ORDER BY ROLL_NUM DESC",
         "SELECT  ROLL_NUM FROM MK_DAYMAKE ORDER BY ROLL_NUM DESC LIMIT 1"},
        {"SELECT DISTINCT TOP (3) A FROM T", "SELECT DISTINCT  A FROM T LIMIT 3"},
        {"SELECT A FROM T WHERE B = (SELECT TOP 1 B FROM U ORDER BY C) AND D = 1",
         "SELECT A FROM T WHERE B = (SELECT  B FROM U ORDER BY C LIMIT 1 ) AND D = 1"},
        {"SELECT 'TOP 1' AS X", "SELECT 'TOP 1' AS X"},
        {"SELECT TOP 10 PERCENT A FROM T", nullptr},
        {"SELECT TOP (1) WITH TIES A FROM T ORDER BY A", nullptr},
        {"SELECT TOP 1 A FROM T UNION SELECT B FROM U", nullptr},
        {"DELETE TOP (1) FROM T", nullptr},
    };
    for (const auto& c : cases) {
        const TsqlTranslation t = TsqlDialect().translate(QString::fromUtf8(c.input));
        // Refusals are checked only through ok(), not by their message.
        if (!c.output) {
            EXPECT_FALSE(t.ok()) << c.input;
            continue;
        }
        EXPECT_TRUE(t.ok()) << c.input << ": " << t.error.toStdString();
        EXPECT_EQ(t.sql, QString::fromUtf8(c.output)) << c.input;
    }
}

// Errors use SQL Server's wording and name the token where parsing stopped. A quoted token is
// shown with its own quotes, as ''b''.
TEST(TsqlDialect, RefusesExecItCannotPass)
{
    struct Case {
        const char* input;
        const char* error;
    };
    // Refused: no procedure, an empty or trailing argument, two arguments with no comma,
    // variables, a return-value assignment, a dotted name, a function call, a second statement,
    // and an unclosed literal.
    const Case cases[] = {
        {"EXEC", "Incorrect syntax near 'EXEC'."},
        {"EXEC P 'a',, 'b'", "Incorrect syntax near ','."},
        {"EXEC P 'a', ", "Incorrect syntax near ','."},
        {"EXEC P 'a' 'b'", "Incorrect syntax near ''b''."},
        {"EXEC P @x", "Incorrect syntax near '@x'."},
        {"EXEC @rc = P", "Incorrect syntax near '@rc'."},
        {"EXEC P A.B", "Incorrect syntax near 'A'."},
        {"EXEC P GETDATE()", "Incorrect syntax near 'GETDATE'."},
        {"EXEC P 'a'; DELETE FROM T", "Incorrect syntax near 'DELETE'."},
        {"EXEC P 'abc", "Unclosed quotation mark after the character string 'abc'."},
    };
    for (const Case& c : cases) {
        const TsqlTranslation t = TsqlDialect().translate(QString::fromUtf8(c.input));
        // Only the error text is compared, and it must match exactly.
        EXPECT_EQ(t.error, QString::fromUtf8(c.error)) << c.input;
    }
}

// A transaction's application lock: on the store it takes the write lock
// (locksForUpdate, as a locking read) and answers 0, granted.
TEST(TsqlDialect, TakesAnApplicationLockAsTheStoresWriteLock)
{
    struct Case {
        const char* input;
        const char* output;
    };
    // The whole DECLARE, EXEC and SELECT batch becomes SELECT 0, with the alias in double quotes.
    // Parameter names in any case and any order, N-prefixed values, dbo., and semicolons are
    // accepted. A SELECT without an alias gives a bare SELECT 0.
    const Case cases[] = {
        {"DECLARE @lock INT EXEC @lock = sp_getapplock @Resource = 'knitfloor roll B02 20261213', @LockMode = "
         "'Exclusive', @LockOwner = 'Transaction', @LockTimeout = 5000 SELECT @lock AS LOCK_RESULT",
         "SELECT 0 AS \"LOCK_RESULT\""},
        {"declare @r int; execute @r = dbo.SP_GETAPPLOCK @LockTimeout = 0, @lockmode = N'shared', "
         "@Resource = N'x''y';\r\n select @r [Result];",
         "SELECT 0 AS \"Result\""},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Update' SELECT @r", "SELECT 0"},
    };
    for (const Case& c : cases) {
        const TsqlTranslation t = TsqlDialect().translate(QString::fromUtf8(c.input));
        EXPECT_TRUE(t.ok()) << c.input << ": " << t.error.toStdString();
        EXPECT_EQ(t.sql, QString::fromUtf8(c.output)) << c.input;
        // locksForUpdate is what tells the caller to take the store's write lock. The EXEC is
        // folded into the SELECT, so no procedure call remains.
        EXPECT_TRUE(t.locksForUpdate) << c.input;
        EXPECT_FALSE(t.isProcedureCall()) << c.input;
    }
}

TEST(TsqlDialect, RefusesDeclaresThatAreNoApplicationLock)
{
    struct Case {
        const char* input;
        const char* error;
    };
    // The message for a DECLARE batch that does not end by selecting the lock variable, including
    // DECLARE on its own.
    const char* const onlyLocks = "The embedded store runs DECLARE only to take an application lock: "
                                  "DECLARE @v INT EXEC @v = sp_getapplock ... SELECT @v.";
    // The other refusals: an assignment SELECT, a Session owner, an unknown parameter, an unknown
    // mode, a missing resource, a SELECT of another variable, and a statement after the SELECT.
    const Case cases[] = {
        {"DECLARE @n INT SELECT @n = 1", "Incorrect syntax near 'SELECT'."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Exclusive', @LockOwner = 'Session' "
         "SELECT @r",
         "The embedded store holds application locks only for a transaction (@LockOwner = 'Transaction')."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Exclusive', @Wait = 1 SELECT @r",
         "@Wait is not a parameter for procedure sp_getapplock."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Mine' SELECT @r",
         "The parameter @LockMode of sp_getapplock must be Shared, Update, IntentShared, IntentExclusive or Exclusive."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @LockMode = 'Exclusive' SELECT @r", "sp_getapplock needs a @Resource."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Exclusive' SELECT @other",
         "Incorrect syntax near '@other'."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Exclusive' SELECT @r AS R DELETE FROM T",
         "Incorrect syntax near 'DELETE'."},
        {"DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'x', @LockMode = 'Exclusive'", onlyLocks},
        {"DECLARE", onlyLocks},
    };
    for (const Case& c : cases) {
        const TsqlTranslation t = TsqlDialect().translate(QString::fromUtf8(c.input));
        EXPECT_EQ(t.error, QString::fromUtf8(c.error)) << c.input;
    }
    // Only a statement that begins with DECLARE is taken for one.
    EXPECT_EQ(translated(QStringLiteral("SELECT 'DECLARE @r INT' AS DECLARED")), "SELECT 'DECLARE @r INT' AS DECLARED");
}

// CONVERT(VARCHAR(n), x) on the store when x does not fit into n characters:
// a whole number gives "*" as an int does on SQL Server, any other number
// fails with the overflow error a decimal raises there, a text is cut. Never
// a number with digits cut off.
TEST(TsqlDialect, ConversionThatDoesNotFitAnswersAsSqlServer)
{
    // Built from an empty fixture set. The queries below use T-SQL's + and CONVERT, so query()
    // translates before running them.
    storetest::FixtureStore store;
    QString error;
    ASSERT_TRUE(store.build({}, &error)) << error.toStdString();
    struct Case {
        const char* expression;
        const char* text; // nullptr: the overflow error
    };
    // Lengths in characters: "84.5" is 4, so VARCHAR(3) overflows. "-120" is 4, so VARCHAR(3)
    // gives "*". -9999990.0 prints as "-9999990", 8 characters, which fits in 11. "123456789012.5"
    // is 14, so it fails. Style 120 cut to 10 keeps only the date, and NULL reads back as an empty
    // text.
    const Case cases[] = {
        {"CONVERT(VARCHAR(11), 84.5)", "84.5"},       // fits
        {"CONVERT(VARCHAR(4), 84.5)", "84.5"},        // exactly fits
        {"CONVERT(VARCHAR(3), 84.5)", nullptr},       // one too long
        {"CONVERT(VARCHAR(6), -35.25)", "-35.25"},    // negative, exactly
        {"CONVERT(VARCHAR(5), -35.25)", nullptr},     // negative, one too long
        {"CONVERT(VARCHAR(11), -9999990.0)", "-9999990"}, // in full, as a decimal
        {"CONVERT(VARCHAR(11), 123456789012.5)", nullptr},
        {"CONVERT(VARCHAR(3), 120)", "120"},          // integer, exactly
        {"CONVERT(VARCHAR(2), 120)", "*"},            // integer, one too long
        {"CONVERT(VARCHAR(3), -120)", "*"},           // negative integer
        {"CONVERT(VARCHAR, 123456789012345678)", "123456789012345678"},
        {"CONVERT(VARCHAR(11), ROUND(-1234.56, 1))", "-1234.6"}, // a figure as the board computes it
        {"CONVERT(VARCHAR(3), 'abcdef')", "abc"},     // texts are cut, as SQL Server cuts them
        {"CONVERT(VARCHAR(10), '2026-03-15 05:59:59', 120)", "2026-03-15"},
        {"CONVERT(VARCHAR(1), NULL)", ""},
        // char(n) keeps its blanks in an expression, whether CONVERT or CAST made it
        {"CONVERT(CHAR(4), 'ab') + '|'", "ab  |"},
        {"CAST('ab' AS CHAR(4)) + '|'", "ab  |"},
        {"CAST(N'한' AS NCHAR(3)) + '|'", "한  |"},
        {"CAST('abcdef' AS VARCHAR(3))", "abc"},
        {"CAST(120 AS VARCHAR(2))", "*"},
    };
    // Each expression is run as SELECT <expression>. Overflow cases must fail with exactly
    // convertOverflowError().
    for (const Case& c : cases) {
        knit::db::ResultSet rows;
        const bool ok = store.connection->query(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression), rows, &error);
        if (!c.text) {
            EXPECT_FALSE(ok) << c.expression;
            EXPECT_EQ(error, knit::db::convertOverflowError()) << c.expression;
            continue;
        }
        ASSERT_TRUE(ok) << c.expression << ": " << error.toStdString();
        ASSERT_EQ(rows.rows.size(), 1u) << c.expression;
        // Rows come back as text lists, so value(0) is compared with the expected text.
        EXPECT_EQ(rows.rows[0].value(0), QString::fromUtf8(c.text)) << c.expression;
    }

    // A stored decimal too wide for the board's note fails the whole read.
    ASSERT_TRUE(store.connection->execute(
        QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
                       "VALUES ('R1', '2026/03/02', 'M01', 1, 'D', 'L1', 12345678901.5)"),
        &error))
        << error.toStdString();
    knit::db::ResultSet rows;
    // "12345678901.5" is 13 characters, more than the 11 allowed, so the whole query fails rather
    // than that row alone.
    EXPECT_FALSE(store.connection->query(
        QStringLiteral(" SELECT ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(11), WEIGHT) + ' KG]' FROM MK_DAYMAKE"), rows, &error));
    EXPECT_EQ(error, knit::db::convertOverflowError());
}

// What goes to SQL Server: every string literal with the prefix N, and not
// one character more changed (quotes inside a literal, comments, quoted
// names and literals that have it already stay as they are).
TEST(UnicodeLiterals, EveryStringLiteralAndNothingElse)
{
    // Each case has a name, and SCOPED_TRACE attaches it to any failure so that the cases can be
    // told apart.
    const struct {
        const char* name;
        const char* batch;
        const char* sent;
    } cases[] = {
        {"values", "INSERT INTO T (A, B) VALUES ('Dệt', '샘플')", "INSERT INTO T (A, B) VALUES (N'Dệt', N'샘플')"},
        {"a doubled quote stays inside its literal", "SELECT 'it''s', 'x'", "SELECT N'it''s', N'x'"},
        {"the empty literal", "WHERE A = ''", "WHERE A = N''"},
        {"already Unicode", "WHERE A = N'a' AND B = n'b'", "WHERE A = N'a' AND B = n'b'"},
        {"comments", "SELECT 1 -- it's\r\n/* 'x' */ SELECT 'y'", "SELECT 1 -- it's\r\n/* 'x' */ SELECT N'y'"},
        {"quoted names", "SELECT [it's] FROM T WHERE A = 'a'", "SELECT [it's] FROM T WHERE A = N'a'"},
        {"a literal after a name without a blank", "SELECT A+'x', 'a'+'b'", "SELECT A+N'x', N'a'+N'b'"},
        {"no literal", "SELECT GETDATE()", "SELECT GETDATE()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(knit::db::unicodeLiterals(QString::fromUtf8(c.batch)), QString::fromUtf8(c.sent));
    }
}

// LIKE as SQL Server matches it, on the embedded store as on the stand-in:
// '[' opens a set, so a typed '[' is written '[[]' (likeEscaped).
TEST(StoreLike, FollowsSqlServersPatternRules)
{
    // An empty escape stands for no escape character, and the loop passes a null QChar for it.
    const struct {
        const char* value;
        const char* pattern;
        const char* escape;
        bool matches;
    } cases[] = {
        {"Carsen", "[C-P]arsen", "", true},
        {"Zarsen", "[C-P]arsen", "", false},
        {"dean", "de[^l]%", "", true},
        {"delano", "de[^l]%", "", false},
        {"A[1]", "A[[]%", "", true},            // a typed '[' written as [[]
        {"A[1]", "A[%", "", false},             // an unclosed set matches nothing
        {"A1", "A[12]", "", true},
        {"50%", "50!%", "!", true},
        {"500", "50!%", "!", false},
        {"ĐẠI Ư", "đại ư%", "", true},          // case folds for every script, accents count
        {"ĐẠI U", "đại ư%", "", false},
        {"abc   ", "abc", "", true},            // the value's trailing blanks do not count
        {"abc", "abc ", "", false},             // the pattern's do
        {"샘플 A", "샘플%", "", true},
        {"_x", "[_]x", "", true},
        {"ax", "_x", "", true},
    };
    for (const auto& c : cases) {
        const QString escape = QString::fromUtf8(c.escape);
        // likeMatches takes the escape character as a single QChar; a null QChar turns escaping
        // off.
        EXPECT_EQ(knit::db::likeMatches(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern),
                                        escape.isEmpty() ? QChar() : escape.at(0)),
                  c.matches)
            << c.value << " LIKE " << c.pattern;
    }

    // The same rules must hold inside the store's SQL. 'a[1' LIKE 'A[%' gives 0 even though case
    // folds, because the set never closes. The ESCAPE clause reaches the same matcher.
    storetest::FixtureStore store;
    QString error;
    ASSERT_TRUE(store.build({}, &error)) << error.toStdString();
    knit::db::ResultSet rows;
    ASSERT_TRUE(store.connection->query(
        QStringLiteral("SELECT CASE WHEN 'A[1' LIKE 'A[[]%' THEN 1 ELSE 0 END, CASE WHEN 'a[1' LIKE 'A[%' THEN 1 ELSE 0 END, "
                       "CASE WHEN '5%' LIKE '5!%' ESCAPE '!' THEN 1 ELSE 0 END"),
        rows, &error))
        << error.toStdString();
    // The three CASE columns must read back as "1", "0", "1", in that order.
    EXPECT_EQ(rows.rows.at(0), QStringList({"1", "0", "1"}));
}

// Whole values print without a decimal point, and -0.0 prints as "0". 0.1 + 0.2 prints all 17
// significant digits. 1e15 and 1e-7 switch to exponent form with at least two exponent digits.
TEST(ValueText, RealsInDisplayForm)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {12.4, "12.4"}, {120.0, "120"}, {-35.5, "-35.5"}, {0.25, "0.25"}, {0.0, "0"}, {-0.0, "0"},
        {12.4 + 0.25, "12.65"}, {0.1 + 0.2, "0.30000000000000004"}, {1234567.89, "1234567.89"},
        {0.000001, "0.000001"}, {1e15, "1e+15"}, {1e-7, "1e-07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knit::db::realDisplayText(c.value), QString::fromUtf8(c.text)) << c.text;
}

// Either - or / is accepted as the date separator, and T is accepted between date and time.
// Milliseconds are dropped, and a missing time or missing seconds become zeros.
TEST(ValueText, DateTimesInStyle120)
{
    struct Case {
        const char* input;
        const char* output; // nullptr: not a date-time
    };
    const Case cases[] = {
        {"2026-03-15 05:59:59", "2026-03-15 05:59:59"},
        {"2026-03-15 05:59:59.123", "2026-03-15 05:59:59"},
        {"2026-03-15T05:59:59", "2026-03-15 05:59:59"},
        {"2026/03/15", "2026-03-15 00:00:00"},
        {"2026-03-15 05:59", "2026-03-15 05:59:00"},
        {"2026-02-30 05:59:59", nullptr},
        {"2026-03-15 25:00:00", nullptr},
        {"생산잔량", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const QString result = knit::db::dateTimeStyle120(QString::fromUtf8(c.input));
        // A null QString marks text that is not a date-time: an impossible day or hour, a word, or
        // empty input.
        if (c.output)
            EXPECT_EQ(result, QString::fromUtf8(c.output)) << c.input;
        else
            EXPECT_TRUE(result.isNull()) << c.input;
    }
}
