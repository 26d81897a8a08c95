#pragma once

// The rows of the machine order board as typed data, and the table model
// through which the hidden grid SS shows them.
//
// The board statement's 38 result columns are read into OrderRow objects
// (OrderRows::setRows); code asks a row for what it needs by name
// (row.lotNo(), row.overProduced()), never a grid cell, a caption or a
// colour. SS mirrors the model (SpreadGrid::mirror), so its cells always hold
// exactly the texts of the rows. A pick that changes the order (lot, worker,
// dyeing company) writes the row through OrderRows::setText and SS follows.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace knit {

// Result columns of the board statement, 1-based as SS counts them.
namespace ordercol {
inline constexpr int NameNo = 1;           // A.NAME_NO
inline constexpr int FabricName = 2;       // SNAME: "[" style "] " work sheet " - " combo
inline constexpr int OrderedKg = 3;        // ORDER_KG
inline constexpr int LotNo = 4;            // A.LOT_NO
inline constexpr int ProducedKg = 5;       // weight produced in the shift
inline constexpr int FabricTypeCode = 6;   // E.FT_CODE
inline constexpr int MachineCode = 7;      // A.MACH_CODE
inline constexpr int StyleNo = 8;          // Z.STYLE_NO
inline constexpr int CustomerCode = 9;     // A.COM_CODE
inline constexpr int WorkSheetName = 10;   // WS_NAME
inline constexpr int NameNo2 = 11;         // A.NAME_NO again
inline constexpr int ShiftCode = 12;       // B.DAY_GUBUN
inline constexpr int OrderSerial = 13;     // A.SERL
inline constexpr int TgCode = 14;          // B.TG_CODE
inline constexpr int NeedleCount = 15;     // A.CHIM_SU
inline constexpr int TargetRpm = 16;       // B.TGT_RPM
inline constexpr int Rpm = 17;             // B.RPM
inline constexpr int ThisCount = 18;       // B.THIS_COUNT
inline constexpr int UnitCount = 19;       // A.UNITCOUNT: revolutions of one roll
inline constexpr int RollKg = 20;          // A.ROLL_KG
inline constexpr int RollCount = 21;       // B.ROLL_CNT
inline constexpr int WorkTime = 22;        // A.WORK_TIME
inline constexpr int ChangeRate = 23;      // A.CHG_RATE
inline constexpr int JobDate = 24;         // B.ORDER_DATE
inline constexpr int OrderId = 25;         // B.ORDER_ID
inline constexpr int WorkerCode = 26;      // B.WORK_ID
inline constexpr int MachineStatus = 27;   // B.MACH_STATUS
inline constexpr int WorkerName = 28;      // D.EMP_KNAME
inline constexpr int MachineName = 29;     // E.MACH_NAME
inline constexpr int CustomerName = 30;    // F.SNAME
inline constexpr int ComboName = 31;       // C.GUBUN_NAME
inline constexpr int OverProduction = 32;  // Title: DBO.MAKE_JAN, above 0 when over-produced
inline constexpr int RemainingNote = 33;   // SNAME1: " [생산잔량 : n KG]"
inline constexpr int PoNo = 34;            // A.PO_NO
inline constexpr int WsSerial = 35;        // A.WS_SERL
inline constexpr int SampleNo = 36;        // A.SMP_NO
inline constexpr int BodyGubun = 37;       // BODY_GUBUN
inline constexpr int PassCompany = 38;     // A.PASS_COM
inline constexpr int Count = 38;
} // namespace ordercol

// The remaining-weight note as the operator reads it (on the order buttons
// and the entry's fabric): while a language is set, with the word of the
// operator's language in place of the statement's Korean one, " [CÒN THIẾU :
// -807.7 KG]" (the order buttons have no room for both); the note as read
// otherwise.
QString shownRemainingNote(const QString& note);

// The lot's name on an order button, "LOT NO", in the operator's language.
QString shownLotCaption();

// A board row that cannot be shown (a column that is no number, too few columns).
class OrderRowError : public std::runtime_error {
public:
    explicit OrderRowError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A result text read as a number (a point as decimal mark). NULL (the empty
// text) counts as 0; anything else that is no number throws OrderRowError
// naming the column (1-based).
double columnNumber(const QStringList& row, int column);

// Whether a board row (result columns at indexes 0..37) is over-produced:
// its over-production figure is above 0. Throws OrderRowError like columnNumber.
bool orderOverProduced(const QStringList& row);

// One order of the board: the statement's texts as read (NULL as ""), with
// named access to what the screens use. Named text fields are trimmed;
// text(column) gives a column exactly as the statement returned it.
class OrderRow {
public:
    // A row of empty columns (what SS shows outside its rows).
    OrderRow();
    // Result columns 1..38 at indexes 0..37; shorter rows are padded with
    // empty columns, longer ones cut (the statement's extra columns).
    explicit OrderRow(QStringList texts);

    const QStringList& texts() const { return m_texts; }
    // Column 1..38 as read; "" outside.
    QString text(int column) const;
    void setText(int column, const QString& text);

    QString fabricName() const { return field(ordercol::FabricName); }
    QString lotNo() const { return field(ordercol::LotNo); }
    QString machineCode() const { return field(ordercol::MachineCode); }
    QString styleNo() const { return field(ordercol::StyleNo); }
    QString customerCode() const { return field(ordercol::CustomerCode); }
    QString workSheetName() const { return field(ordercol::WorkSheetName); }
    QString shiftCode() const { return field(ordercol::ShiftCode); }
    QString orderSerial() const { return field(ordercol::OrderSerial); }
    QString rpm() const { return field(ordercol::Rpm); }
    QString unitCount() const { return field(ordercol::UnitCount); }
    QString jobDate() const { return field(ordercol::JobDate); }
    QString workerCode() const { return field(ordercol::WorkerCode); }
    QString workerName() const { return field(ordercol::WorkerName); }
    QString machineName() const { return field(ordercol::MachineName); }
    QString customerName() const { return field(ordercol::CustomerName); }
    QString comboName() const { return field(ordercol::ComboName); }
    QString remainingNote() const { return field(ordercol::RemainingNote); }
    QString passCompany() const { return field(ordercol::PassCompany); }
    // The running order's own keys beside machine and customer.
    QString nameNo() const { return field(ordercol::NameNo2); }
    QString poNo() const { return field(ordercol::PoNo); }
    QString wsSerial() const { return field(ordercol::WsSerial); }
    QString sampleNo() const { return field(ordercol::SampleNo); }
    QString bodyGubun() const { return field(ordercol::BodyGubun); }

    // Figures; a column that is no number throws OrderRowError.
    double orderedKg() const { return columnNumber(m_texts, ordercol::OrderedKg); }
    double producedKg() const { return columnNumber(m_texts, ordercol::ProducedKg); }
    // Ordered minus produced, from the two values as read.
    double shortfall() const { return orderedKg() - producedKg(); }
    bool overProduced() const { return orderOverProduced(m_texts); }

private:
    QString field(int column) const { return text(column).trimmed(); }

    QStringList m_texts;
};

// The board's rows, 1-based as the order panels and SS count them. The
// display role of (row r, column c) is text(c + 1) of row r + 1.
class OrderRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row (a model reset).
    void setRows(std::vector<OrderRow> rows);
    int count() const { return int(m_rows.size()); }
    // Row 1..count(); an empty row outside, as SS gave "" for cells it lacked.
    const OrderRow& at(int row) const;
    // Writes one column of one row; ignored outside the rows, as SS did.
    void setText(int row, int column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<OrderRow> m_rows;
};

} // namespace knit
