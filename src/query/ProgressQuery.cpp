/*
 * Builds the SQL text for the order progress screen: the stored-procedure call, the textile group
 * list, the style condition and the six lookup dialog calls. Text values go through sqlEscaped
 * before they are placed between quotes. Typed prefixes also pass through likeEscaped. dialogCall
 * fixes the settings that every dialog shares, so the public builders differ only in title, table,
 * condition, headings, widths and input mode.
 */
#include "ProgressQuery.h"

namespace knit {

namespace {

// Placed between parts of the generated SQL outside any quotes, where the server reads it as
// whitespace.
const QString CRLF = QStringLiteral("\r\n");

// Names that begin with the typed text: the text is quoted like any value,
// so its quotes stay characters of the name, and a typed '[' is itself.
QString beginsWith(const QString& column, const QString& typed)
{
    // Example: column BUY_NAME and typed " ab " give BUY_NAME LIKE 'ab%'; the text is trimmed and
    // LIKE-escaped first, then quote-escaped.
    return column + QStringLiteral(" LIKE '") + sqlEscaped(likeEscaped(typed.trimmed())) + QStringLiteral("%'");
}

CodeFindCall dialogCall(const QString& title, const CodeTable& table, const QString& condition,
                        const QString& heading1, int width1, const QString& heading2, int width2,
                        const QString& inputMode)
{
    // Every dialog lists in mode "A", searches in mode "N", keeps focus and uses option 0.
    CodeFindCall c;
    c.title = title;
    c.table = table;
    c.condition = condition;
    c.listMode = QStringLiteral("A");
    c.heading1 = heading1;
    c.width1 = width1;
    c.heading2 = heading2;
    c.width2 = width2;
    c.keepFocus = true;
    c.inputMode = inputMode;
    c.searchMode = QStringLiteral("N");
    c.option = 0;
    return c;
}

} // namespace

Statement progressStatement(const ProgressFilter& f)
{
    Statement s(QStringLiteral(" EXEC FZMQ0107_4 "));
    // The date comes first. Then customer, textile group, status position, PO and buyer follow,
    // each quoted and followed by a comma and a line break. The status goes as its list position,
    // so no choice is sent as '-1'.
    s << " '";
    s.text(f.date.trimmed()) << "', " << CRLF;
    for (const QString& value : {f.customer, f.textileGroup, QString::number(f.status), f.po, f.buyer}) {
        s << " '";
        s.text(value.trimmed()) << "', " << CRLF;
    }
    // Argument count: date, five values, this empty one, the needles, then five empty ones at the
    // end, giving 13.
    s << " '', " << CRLF << "  ";
    const QString needles = f.needles.trimmed();
    // Example: a blank needle box sends the unquoted argument 0.
    s.number(needles.isEmpty() ? QStringLiteral("0") : needles) << ", " << CRLF;
    s << " '', '',  '',  '',  '' ";
    return s;
}

Statement textileGroupStatement()
{
    // Union, not union all, collapses the blank row that the first select yields for each table
    // row into one entry. On an empty table the first select yields nothing, so there is no blank
    // entry either.
    return Statement(QStringLiteral("select '' as tg_code, '' as tg_name, '' AS SORT_SEQ from mk_textile_group ") + CRLF
                     + QStringLiteral(" union ") + CRLF
                     + QStringLiteral("SELECT LTRIM(RTRIM(TG_CODE)) as tg_code, LTRIM(RTRIM(TG_NAME)) as tg_name, "
                                      "SORT_SEQ FROM MK_TEXTILE_GROUP ORDER BY SORT_SEQ"));
}

QString fnStyleCondition(const StyleFilter& f)
{
    QString c = QStringLiteral("COM_CODE = '") + sqlEscaped(f.customer.trimmed()) + QStringLiteral("' ");
    const QString group = f.textileGroup.trimmed();
    if (!group.isEmpty())
        c += QStringLiteral(" AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE ") + CRLF + QStringLiteral(" TG_CODE = '")
            + sqlEscaped(group) + QStringLiteral("') ") + CRLF;
    const QString status = f.status.trimmed();
    const QString date = sqlEscaped(f.date.trimmed());
    // Status is compared as text with StatusEntries[1] and [2]. Entry 1 keeps styles made on or
    // before the date, or with no make date. Entry 2 keeps styles not made, or made after the
    // date. Any other status adds no clause.
    if (status == QString::fromUtf8(StatusEntries[1]))
        c += QStringLiteral(" AND IS_MAKE = 'Y' AND (MAKE_DATE <= '") + date + QStringLiteral("' OR MAKE_DATE IS NULL) ") + CRLF;
    else if (status == QString::fromUtf8(StatusEntries[2]))
        c += QStringLiteral(" AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > '") + date + QStringLiteral("')) ") + CRLF;
    return c;
}

CodeFindCall buyerButtonCall()
{
    // Only customerEnterCall passes input mode "H"; every other call passes "E".
    return dialogCall(QStringLiteral("바이어 찾기"), lookup::Buyer, QString(), QStringLiteral("바이어 코드"), 10,
                      QStringLiteral("바이어명"), 27, QStringLiteral("E"));
}

CodeFindCall buyerEnterCall(const QString& typed)
{
    return dialogCall(QStringLiteral("바이어 찾기 "), lookup::Buyer, beginsWith(QStringLiteral("BUY_NAME"), typed),
                      QStringLiteral("바이어 코드"), 10, QStringLiteral("바이어 명"), 27, QStringLiteral("E"));
}

CodeFindCall customerButtonCall()
{
    return dialogCall(QStringLiteral("거래처 찾기 "), lookup::CustomerFind, lookup::CustomerCondition,
                      QStringLiteral("거래처코드"), 10, QStringLiteral("거래처명"), 27, QStringLiteral("E"));
}

CodeFindCall customerEnterCall(const QString& typed)
{
    // Example: typed "kim" gives the condition SELL_COM = 'Y' AND TRANS_GUBUN = 'Y' AND SNAME LIKE
    // 'kim%'.
    return dialogCall(QStringLiteral("거래처 찾기 "), lookup::CustomerFind,
                      lookup::CustomerCondition + QStringLiteral(" AND ") + beginsWith(QStringLiteral("SNAME"), typed), QStringLiteral("거래처코드"),
                      10, QStringLiteral("거래처명"), 27, QStringLiteral("H"));
}

CodeFindCall styleButtonCall(const QString& styleCondition)
{
    // Column one is PO_NO with width 0 and column two is STYLE_NO with width 30, following
    // lookup::Style's code and name.
    return dialogCall(QStringLiteral("STYLE 코드 찾기"), lookup::Style, styleCondition, QStringLiteral("PO 코드 "), 0,
                      QStringLiteral("STYLE 코드"), 30, QStringLiteral("E"));
}

CodeFindCall styleEnterCall(const QString& styleCondition, const QString& typed)
{
    // The prefix is joined to the full style condition, so the dialog keeps the same customer,
    // group and status as the exact check.
    return dialogCall(QStringLiteral("STYLE 코드 찾기"), lookup::Style,
                      styleCondition + QStringLiteral(" AND ") + beginsWith(QStringLiteral("STYLE_NO"), typed) + QStringLiteral(" ") + CRLF,
                      QStringLiteral("PO 코드 "), 0, QStringLiteral("STYLE 코드"), 30, QStringLiteral("E"));
}

} // namespace knit
