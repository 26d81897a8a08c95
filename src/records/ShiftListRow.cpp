/*
 * Maps a row's named fields to the 1-based result columns through one table of member pointers.
 * Because fromFields and both column() overloads read the same table, the statement order, the row
 * fields and the grid columns stay aligned. The file also parses a row's weight, stable-sorts rows
 * by roll number and builds the grid's header captions. It also says which six columns the grid
 * shows.
 */
#include "ShiftListRow.h"

#include "platform/OperatorLanguage.h"
#include "terminal/RollNumberOrder.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace knit {

namespace {

using Field = QString ShiftListRow::*;

// Result column n of the list statement is Fields[n - 1].
constexpr std::array<Field, shiftcol::Count> Fields = {
    &ShiftListRow::rollNum,      &ShiftListRow::dayGubun,     &ShiftListRow::shiftName,
    &ShiftListRow::fabricName,   &ShiftListRow::orderKg,      &ShiftListRow::madeKg,
    &ShiftListRow::sectionCode,  &ShiftListRow::machineCode,  &ShiftListRow::machineName,
    &ShiftListRow::styleNo,      &ShiftListRow::comCode,      &ShiftListRow::customerName,
    &ShiftListRow::workSheetName, &ShiftListRow::nameNo,      &ShiftListRow::comboName,
    &ShiftListRow::workerCode,   &ShiftListRow::workerName,   &ShiftListRow::ordSerl,
    &ShiftListRow::iptCode,      &ShiftListRow::jobDate,      &ShiftListRow::lotNo,
    &ShiftListRow::rpm,          &ShiftListRow::thisCount,    &ShiftListRow::weight,
    &ShiftListRow::needleCount,  &ShiftListRow::poNo,         &ShiftListRow::wsSerl,
    &ShiftListRow::smpNo,        &ShiftListRow::bodyGubun,    &ShiftListRow::passCom,
};

} // namespace

ShiftListRow ShiftListRow::fromFields(const QStringList& fields)
{
    ShiftListRow row;
    // Texts past the thirtieth are ignored. For example, a list of 24 texts fills rollNum through
    // weight and leaves needleCount through passCom empty.
    const int n = std::min<int>(int(fields.size()), shiftcol::Count);
    for (int i = 0; i < n; ++i)
        row.*Fields[size_t(i)] = fields[i];
    // Records lotNo, passCom and workerCode as read, before any pick can change the live fields.
    row.keepAsListed();
    return row;
}

const QString& ShiftListRow::column(int n) const
{
    // A static empty string lets the const overload return a reference for an out-of-range n
    // rather than throwing.
    static const QString none;
    if (n < 1 || n > shiftcol::Count)
        return none;
    // n = 1 reads Fields[0], which is rollNum; n = 30 reads Fields[29], which is passCom.
    return this->*Fields[size_t(n - 1)];
}

QString& ShiftListRow::column(int n)
{
    // The writable overload throws instead, because an out-of-range n has no field that a write
    // could go to.
    if (n < 1 || n > shiftcol::Count)
        throw std::out_of_range("shift list column " + std::to_string(n));
    return this->*Fields[size_t(n - 1)];
}

double ShiftListRow::weightKg() const
{
    const QString text = weight.trimmed();
    // A blank or all-space weight counts as 0 kg rather than failing to parse.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double kg = text.toDouble(&ok);
    // The message quotes the weight untrimmed, as stored, together with the roll number.
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("Weight \"%1\" of roll %2 is not a number.").arg(weight, rollNum).toStdString());
    return kg;
}

std::vector<ShiftListRow> sortedByRollNumber(std::vector<ShiftListRow> rows)
{
    // A stable sort keeps the server's order among rows with the same roll number. The rows are
    // taken by value and returned sorted.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ShiftListRow& a, const ShiftListRow& b) { return rollNumberBefore(a.rollNum, b.rollNum); });
    return rows;
}

// Caption index i belongs to column i + 1. Columns 25 to 29 have empty captions, and
// shiftListColumnShown keeps them hidden along with most other columns.
std::array<QString, shiftcol::Count> shiftListHeaderCaptions()
{
    // Built at each call: the English lines follow the translation installed.
    return {
        QStringLiteral("        단번         ") + QCoreApplication::translate("records", "(Roll No)"),
        QStringLiteral("GUBUN"),
        QStringLiteral("주/야"),
        QStringLiteral("SNAME"),
        QStringLiteral("ORDER_KG"),
        QStringLiteral("MAKE_KG"),
        QStringLiteral("생산팀코드"),
        QStringLiteral("호기코드"),
        QStringLiteral("호기명"),
        QStringLiteral("STYLE_NO"),
        QStringLiteral("거래처코드"),
        QStringLiteral("거래처명"),
        QStringLiteral("작지명"),
        QStringLiteral("콤보코드"),
        QStringLiteral("          콤보명          ") + QCoreApplication::translate("records", "(Combo)"),
        QStringLiteral("작업자코드"),
        QStringLiteral("     작업자     ") + QCoreApplication::translate("records", "(Worker)"),
        QStringLiteral("SERL"),
        QStringLiteral("IPT_CODE"),
        QStringLiteral("작업일"),
        QStringLiteral("LOT NO"),
        // English captions of their own: the operator's line only when a
        // language is set, after the run of blanks that starts a header's second line.
        QStringLiteral("RPM") + withOperatorLine(QStringLiteral("   "),
                                                 QCoreApplication::translate("records", "(RPM)", "rpm short: a narrow column")),
        QStringLiteral("COUNT") + withOperatorLine(QStringLiteral("   "), QCoreApplication::translate("records", "(COUNT)")),
        QStringLiteral(" 중량 (Kg)   ") + QCoreApplication::translate("records", "(Weight    (Kg))"),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("PASS_COM"),
    };
}

bool shiftListColumnShown(int n)
{
    // Only these six of the 30 columns are shown. Every other n, including values outside 1..30,
    // gives false.
    switch (n) {
    case shiftcol::RollNum:
    case shiftcol::ComboName:
    case shiftcol::WorkerName:
    case shiftcol::Rpm:
    case shiftcol::ThisCount:
    case shiftcol::Weight:
        return true;
    default:
        return false;
    }
}

} // namespace knit
