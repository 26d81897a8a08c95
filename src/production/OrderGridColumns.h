#pragma once

// Columns of the hidden order grid SS (1-based, as the grid counts them) that
// the order selection and the roll registration read. Column n holds result
// column n of the order board statement.
namespace knit::sscol {

inline constexpr int FabricName = 2;     // SNAME: "[" style "] " work sheet " - " combo
inline constexpr int OrderedKg = 3;      // ORDER_KG
inline constexpr int LotNo = 4;          // A.LOT_NO
inline constexpr int ProducedKg = 5;     // weight produced in the shift
inline constexpr int MachineCode = 7;    // A.MACH_CODE
inline constexpr int StyleNo = 8;        // Z.STYLE_NO
inline constexpr int CustomerCode = 9;   // A.COM_CODE
inline constexpr int WorkSheetName = 10; // WS_NAME
inline constexpr int ShiftCode = 12;     // B.DAY_GUBUN
inline constexpr int OrderSerial = 13;   // A.SERL
inline constexpr int NeedleCount = 15;   // A.CHIM_SU
inline constexpr int Rpm = 17;           // B.RPM
inline constexpr int UnitCount = 19;     // A.UNITCOUNT: revolutions of one roll
inline constexpr int JobDate = 24;       // B.ORDER_DATE
inline constexpr int WorkerCode = 26;    // B.WORK_ID
inline constexpr int WorkerName = 28;    // D.EMP_KNAME
inline constexpr int MachineName = 29;   // E.MACH_NAME
inline constexpr int CustomerName = 30;  // F.SNAME
inline constexpr int ComboName = 31;     // C.GUBUN_NAME
inline constexpr int RemainingNote = 33; // SNAME1: " [생산잔량 : n KG]"
inline constexpr int PassCompany = 38;   // A.PASS_COM

} // namespace knit::sscol
