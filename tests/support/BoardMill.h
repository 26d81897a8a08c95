#pragma once

// The fixture mill of the shift board's tests: two sections, five machines in
// use (one never made a roll) and one that is not, orders short of, at and
// beyond their ordered weight, three workers (one named like a script), the
// rolls of the day shift of 2026/03/02 up to the fixtures' clock (09:15:30,
// FixtureStore.h) and of the evening shift before it. Header-only.
//
// The figures the board must show for it (idle limit 60 minutes):
//   floor       this shift 6 rolls 131.0 kg; the evening shift by 01:15:30: 3 rolls 52.0 kg
//   편직1과 (01) 4 rolls 86.0 kg, before 2 rolls 42.0 kg;
//               kg per hour [45, 21.5, 0, 19.5, 0...], the evening [20, 0, 0, 22, 0, 25, 0, 0]
//     A01 (M01) 3 rolls 61.0 kg, last 09:05 -> 10 min, running; HB-2403 NAVY 218 of 500 kg, open
//     A02 (M02) 1 roll 25.0 kg, last 06:10 -> 185 min, red;     HB-2403 BLACK 43 of 20 kg, over
//     A03 (M03) no roll at all, red, no order
//   편직2과 (02) 2 rolls 45.0 kg, before 1 roll 10.0 kg; kg per hour [0, 0, 30, 15, 0...], the evening [0, 10, 0...]
//     B01 (M11) 1 roll 30.0 kg, last 08:00 -> 75 min, amber;     HB-2403 NAVY, open
//     B02 (M12) 1 roll 15.0 kg, last 09:00 -> 15 min, running;   HB-2403 WHITE 15 of 15 kg, reached
//   workers     Trần Văn An 2 rolls 45.0 kg, <script>alert(1)</script> 2 rolls 44.5 kg, 김민수 2 rolls 41.5 kg
// Machine M09 is not in use: its roll counts nowhere on the board but in its
// order's produced weight (the database's MAKE_JAN counts every machine).
//
// M01 also carries what the terminal needs to save a roll on it (day orders
// of the day shift, work sheets, customers), so that knit_roll_saver can add
// one through the terminal's own save path.

#include <QString>

namespace boardtest {

inline QString boardMill()
{
    return QStringLiteral(R"SQL(
INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE) VALUES
  ('M01', 'A01', 'Y', '01'), ('M02', 'A02', 'Y', '01'), ('M03', 'A03', 'Y', '01'),
  ('M11', 'B01', 'Y', '02'), ('M12', 'B02', 'Y', '02'), ('M09', 'A09', 'N', '01');
INSERT INTO TCF011 (UPMUGU_CODE, BULRU_CODE, CLASS_CODE, CLASS_NAME) VALUES
  ('30', '10', '01', '편직1과'), ('30', '10', '02', '편직2과');
INSERT INTO TSL15 (CODE, SNAME) VALUES ('C1', '한빛니트'), ('C2', '대한섬유');
INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES
  ('W01', '김민수', '3011', '0'), ('W02', '<script>alert(1)</script>', '3011', '0'),
  ('W03', 'Trần Văn An', '3012', '0');
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, IS_MAKE) VALUES ('C1', 'PO1', 'HB-2403', 'Y'), ('C2', 'PO2', 'DH-1100', 'Y');
INSERT INTO MK_WORKSHEET (COM_CODE, PO_NO, WS_SERL, WS_NAME, TG_CODE, CHIM_SU) VALUES
  ('C1', 'PO1', 1, '30/1 싱글저지', 'SJ', 2400), ('C2', 'PO2', 1, '40/1 인터록', 'IL', 2600);
INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) VALUES
  ('C1', 'PO1', 1, 1, 'NAVY', 500), ('C1', 'PO1', 1, 2, 'BLACK', 20), ('C1', 'PO1', 1, 3, 'WHITE', 15),
  ('C2', 'PO2', 1, 1, 'RED', 100);
INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM, CHIM_SU, UNITCOUNT,
                           HIDE_YN, INS_DATE) VALUES
  ('M01', 1, 'C1', 'PO1', 1, 1, 'L-11', 'P1', 2400, 1500, 'N', '2026-02-20 08:01:00'),
  ('M01', 2, 'C2', 'PO2', 1, 1, 'L-12', 'P1', 2600, 1400, 'N', '2026-02-20 08:02:00'),
  ('M02', 1, 'C1', 'PO1', 1, 2, 'L-21', 'P1', 2400, 1500, 'N', '2026-02-20 08:00:00'),
  ('M11', 1, 'C1', 'PO1', 1, 1, 'L-31', 'P1', 2400, 1500, 'N', '2026-02-20 08:00:00'),
  ('M12', 1, 'C1', 'PO1', 1, 3, 'L-41', 'P1', 2400, 1500, 'N', '2026-02-20 08:00:00'),
  ('M09', 1, 'C1', 'PO1', 1, 1, 'L-91', 'P1', 2400, 1500, 'N', '2026-02-20 08:00:00');
INSERT INTO MK_DAY_ORDER (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG,
                          RPM, WORK_ID) VALUES
  ('M01', '2026/03/02', 'D', 1, 'C1', 'PO1', 1, 1, 200, 24, 'W01'),
  ('M01', '2026/03/02', 'D', 2, 'C2', 'PO2', 1, 1, 150, 26, 'W01');
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT, REAL_KG, MANAGER, INS_DATE) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 20.0, 20.0, 'W01', '2026-03-02 06:40:00'),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 21.5, 21.5, 'W01', '2026-03-02 07:30:00'),
  ('A01-26030203', '2026/03/02', 'M01', 1, 'D', 'L-11', 19.5, 19.5, 'W02', '2026-03-02 09:05:00'),
  ('A02-26030201', '2026/03/02', 'M02', 1, 'D', 'L-21', 25.0, 25.0, 'W02', '2026-03-02 06:10:00'),
  ('B01-26030201', '2026/03/02', 'M11', 1, 'D', 'L-31', 30.0, 30.0, 'W03', '2026-03-02 08:00:00'),
  ('B02-26030201', '2026/03/02', 'M12', 1, 'D', 'L-41', 15.0, 15.0, 'W03', '2026-03-02 09:00:00'),
  ('A09-26030201', '2026/03/02', 'M09', 1, 'D', 'L-91', 50.0, 50.0, 'W01', '2026-03-02 08:30:00'),
  ('A01-26030101', '2026/03/01', 'M01', 1, 'V', 'L-11', 20.0, 20.0, 'W01', '2026-03-01 22:30:00'),
  ('A01-26030102', '2026/03/01', 'M01', 1, 'V', 'L-11', 22.0, 22.0, 'W01', '2026-03-02 01:00:00'),
  ('A01-26030103', '2026/03/01', 'M01', 1, 'V', 'L-11', 25.0, 25.0, 'W01', '2026-03-02 03:00:00'),
  ('B01-26030101', '2026/03/01', 'M11', 1, 'V', 'L-31', 10.0, 10.0, 'W03', '2026-03-01 23:59:59'),
  ('A02-26030101', '2026/03/01', 'M02', 1, 'N', 'L-21', 18.0, 18.0, 'W02', '2026-03-01 15:00:00');
)SQL");
}

inline const QString HostileWorker = QStringLiteral("<script>alert(1)</script>");

} // namespace boardtest
