/*
 * Builds the call to the lot procedure, reads two fields from each row it returns, and does the
 * grid arithmetic for the lot panel. That arithmetic covers the column count, where each lot
 * stands, the first column of a page, the page label and arrows, and the target of a page move.
 * Every position is 1-based, with ten rows to a column and two columns to a page.
 */
#include "LotList.h"

#include "startup/RowReader.h"

#include <QCoreApplication>

namespace knit {

bool isSampleStyle(const QString& styleNo)
{
    return styleNo.contains(QStringLiteral("샘플"));
}

Statement lotListStatement(const LotKeys& keys, const QString& workingDate)
{
    // Each key is written between literal single quotes through s.text, and the keys are separated
    // by commas.
    Statement s(QStringLiteral(" EXEC CHK_LOT_NO_PASS_COM_MULTI "));
    s << "'";
    s.text(keys.comCode) << "', ";
    s << "'";
    s.text(keys.poNo) << "', ";
    s << "'";
    s.text(keys.wsSerl) << "', ";
    s << "'";
    s.text(keys.nameNo) << "', ";
    s << "'";
    s.text(workingDate.trimmed()) << "', ";
    // A non-sample order sends two empty texts, so the call always has seven arguments.
    if (isSampleStyle(keys.styleNo)) {
        s << "'";
        s.text(keys.smpNo) << "', ";
        s << "'";
        s.text(keys.bodyGubun) << "'";
    } else {
        s << "'', ''";
    }
    return s;
}

LotListResult readLotList(RecordAccess& db, const Statement& statement)
{
    LotListResult result;
    // ok is whatever readEachRow reports; lots are appended in the order the rows arrive.
    result.ok = readEachRow(db, statement, [&](const RecordAccess& row) {
        result.lots.push_back({row.FieldText(0), row.FieldText(1)});
    });
    return result;
}

Message tooManyLotsMessage()
{
    return {QCoreApplication::translate("production", "Server Error"),
            QStringLiteral("등록된 LOT NO가 너무 많습니다.  관리자에게 문의 하십시오.     \r\n\r\n")
                + QCoreApplication::translate("production",
                                              "Too many registered LOT NO, please contact the administrator     "),
            MsgIcon::Exclamation, MsgButtons::Ok};
}

int lotColumnCount(int lots)
{
    // For 15 lots, 15 / 10 = 1, which is odd, giving 2. For 25 lots the result is 2, even, and 25
    // % 20 = 5, giving 4. For 40 lots the result is 4, even, with nothing left over, so it stays
    // 4. Zero lots gives 0.
    int columns = lots / LotRowsPerColumn;
    if (columns % 2 == 1)
        ++columns;
    else if (lots % LotsPerPage != 0)
        columns += 2;
    return columns;
}

LotCell lotCell(int index)
{
    // Index 13 gives column 2, row 4.
    return {index / LotRowsPerColumn + 1, index % LotRowsPerColumn + 1};
}

LotCell currentLotCell(const std::vector<LotEntry>& lots, const QString& currentLot)
{
    const QString wanted = currentLot.trimmed();
    // The scan runs from the end so that a later equal lot wins; with no match the default cell
    // (1, 1) is returned.
    for (int i = int(lots.size()) - 1; i >= 0; --i)
        if (lots[size_t(i)].lotNo == wanted)
            return lotCell(i);
    return {};
}

int lotPageFirstColumn(int column)
{
    return column % 2 == 1 ? column : column - 1;
}

LotPage lotPage(int firstColumn, int columnCount)
{
    LotPage page;
    page.firstColumn = firstColumn;
    // First column 3 of 6 columns gives the label "2/3".
    page.label = QStringLiteral("%1/%2").arg((firstColumn + 1) / 2).arg(columnCount / 2);
    // First column 1 is tested first, so a single page of 2 columns still shows back off and next
    // on.
    if (firstColumn == 1) {
        page.backEnabled = false;
        page.nextEnabled = true;
    } else if (firstColumn + 1 == columnCount) {
        page.backEnabled = true;
        page.nextEnabled = false;
    } else {
        page.backEnabled = true;
        page.nextEnabled = true;
    }
    return page;
}

int lotMoveTarget(int firstColumn, int index, int columnCount)
{
    // Index 0 moves back; any other index moves on. For first column 5 in 6 columns moving on, 7 >
    // 6 becomes 5. For first column 1 moving back, -1 becomes 1.
    int target = firstColumn + (index == 0 ? -LotColumnsPerPage : LotColumnsPerPage);
    if (target > columnCount)
        target = columnCount - 1;
    if (target < 1)
        target = 1;
    return target;
}

} // namespace knit
