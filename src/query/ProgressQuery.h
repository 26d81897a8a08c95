#pragma once

#include "common/CodeLookup.h"
#include "startup/Statement.h"

#include <QString>

namespace knit {

// The filters of the order progress search as the screen reads them.
struct ProgressFilter {
    QString date;          // "YYYY/MM/DD"
    QString customer;      // TxtCust_CODE
    QString textileGroup;  // CBOTG_CODE text
    int status = -1;       // CBOGUBUN position: -1 none, 0 blank, 1 진행, 2 미진행, 3 보류
    QString po;            // TXTPO_NO
    QString buyer;         // TXTBUY_CODE
    QString needles;       // txtCHIM_CNT value; empty stands for 0
};

// The nine-line call of FZMQ0107_4 with its 13 arguments: every text value
// quoted, the needle count unquoted and numeric (0 when empty; anything but a
// number keeps the statement from being sent).
Statement progressStatement(const ProgressFilter& filter);

// The textile groups for the two lists: one blank entry (standing for every
// group) and the groups by SORT_SEQ; code in field 0, name in field 1.
Statement textileGroupStatement();

// The status entries of CBOGUBUN, in their list order.
inline constexpr const char* StatusEntries[] = {"", "진행", "미진행", "보류"};

// What the style lookup's condition depends on.
struct StyleFilter {
    QString customer;      // TxtCust_CODE
    QString textileGroup;  // CBOTG_CODE text
    QString status;        // CBOGUBUN text
    QString date;          // NOWDate value
};

// fnStyleCondition: the styles of the customer, narrowed to the textile group
// and the status when those are chosen. Every value is quoted.
QString fnStyleCondition(const StyleFilter& filter);

// The three lookups of the screen: table, columns and fixed condition.
namespace lookup {
inline const CodeTable Buyer{QStringLiteral("MK_BUYER"), QStringLiteral("BUY_CODE"), QStringLiteral("BUY_NAME")};
// The exact match and the dialog name the customer table in different case.
inline const CodeTable CustomerCheck{QStringLiteral("tsl15"), QStringLiteral("code"), QStringLiteral("sname")};
inline const CodeTable CustomerFind{QStringLiteral("TSL15"), QStringLiteral("CODE"), QStringLiteral("sname")};
inline const CodeTable Style{QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"), QStringLiteral("STYLE_NO")};
inline const QString CustomerCondition = QStringLiteral("SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'");
} // namespace lookup

// The six dialog calls: by the lookup button (or F9), and after an Enter that
// found no exact match (with the typed text as a prefix filter).
CodeFindCall buyerButtonCall();
CodeFindCall buyerEnterCall(const QString& typed);
CodeFindCall customerButtonCall();
CodeFindCall customerEnterCall(const QString& typed);
CodeFindCall styleButtonCall(const QString& styleCondition);
CodeFindCall styleEnterCall(const QString& styleCondition, const QString& typed);

} // namespace knit
