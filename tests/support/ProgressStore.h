#pragma once

// A small embedded store for the order progress screen: customers (one not
// trading, one with a quote in its name), buyers (three of one name), textile
// groups, styles in every status, work sheets, combos and shipments around
// the query date 2026/03/02. Built fresh in a temporary folder per test.
#include "support/FixtureStore.h"

#include <gtest/gtest.h>

namespace knit::test {

inline const char* const ProgressSeedSql = R"SQL(
INSERT INTO TSL15 (CODE, SNAME, SELL_COM, TRANS_GUBUN) VALUES
  ('0001', '한빛니트', 'Y', 'Y'), ('0002', '대한섬유', 'Y', 'Y'), ('0009', '한빛니트', 'Y', 'N'),
  ('0003', 'O''NEIL KNIT', 'Y', 'Y'), ('0004', '한빛상사', 'Y', 'Y');
INSERT INTO MK_BUYER (BUY_CODE, BUY_NAME) VALUES
  ('B01', 'NORTHWIND'), ('B02', 'D''ARCY KIDS'), ('B03', 'NORTHSTAR'),
  ('B05', 'TWIN'), ('B06', 'TWIN'), ('B07', 'TWIN');
INSERT INTO MK_TEXTILE_GROUP (TG_CODE, TG_NAME, SORT_SEQ) VALUES
  ('IL', '인터록', '02'), ('SJ', '싱글저지', '01'), ('RB', '립', '03');
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, BUY_CODE, ORDER_DATE, IS_MAKE, MAKE_DATE) VALUES
  ('0001', 'PO1', 'ST-100', 'B01', '2026/02/20', 'Y', '2026/02/25'),
  ('0001', 'PO5', 'ST-500', 'B01', '2026/02/20', 'Y', '2026/02/25'),
  ('0002', 'PO2', 'ST-100', 'B02', '2026/02/01', 'Y', '2026/03/05'),
  ('0002', 'PO3', 'ST-300', 'B02', '2026/02/01', 'H', NULL),
  ('0004', 'PO4', 'ST-400', 'B03', '2026/02/01', 'N', NULL);
INSERT INTO MK_WORKSHEET (COM_CODE, PO_NO, WS_SERL, WS_NAME, TG_CODE, CHASU, DUE_DATE, CHIM_SU, SHIP_TO, REMARK) VALUES
  ('0001', 'PO1', 1, '30/1 싱글저지', 'SJ', 1, '2026/03/20', 24, '본사 창고', '롤당 20kg'),
  ('0001', 'PO1', 2, '40/1 인터록', 'IL', 1, '2026/03/25', 18, '본사 창고', '포장 주의'),
  ('0001', 'PO5', 1, '20/1 립', 'RB', 2, '2026/03/28', 24, NULL, NULL),
  ('0002', 'PO2', 1, '40/1 인터록', 'IL', 2, '2026/03/28', 18, NULL, NULL),
  ('0002', 'PO3', 1, '20/1 립', 'SJ', 1, '2026/04/01', 24, NULL, NULL),
  ('0004', 'PO4', 1, '30/1 싱글저지', 'RB', 1, '2026/04/10', 24, NULL, NULL);
INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) VALUES
  ('0001', 'PO1', 1, 1, 'BLACK', 500), ('0001', 'PO1', 1, 2, 'NAVY', 300), ('0001', 'PO1', 2, 1, 'WHITE', 120.5),
  ('0001', 'PO5', 1, 1, 'RED', 80), ('0002', 'PO2', 1, 1, 'GREY', 100), ('0002', 'PO3', 1, 1, 'RED', 80),
  ('0004', 'PO4', 1, 1, 'BLUE', 60);
INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) VALUES
  ('2026/03/01', '0001', 'PO1', 1, 1, 100), ('2026/03/02', '0001', 'PO1', 1, 1, 50.5),
  ('2026/03/02', '0001', 'PO5', 1, 1, 90);
)SQL";

// The store of one test, with GETDATE() at the fixtures' morning.
class ProgressStore : public storetest::FixtureStore {
public:
    ProgressStore()
    {
        QString error;
        EXPECT_TRUE(build(QString::fromUtf8(ProgressSeedSql), &error)) << error.toStdString();
    }
};

} // namespace knit::test
