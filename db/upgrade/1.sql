-- Version 1, from a store without a version: the combo balances
-- (MK_LINE_BALANCE, with the index IX_MK_SHIPMENT_DATE and the triggers that
-- keep it), made from the schema. Filled here with the ordered weight of every
-- combo and what was shipped of it, as the triggers keep them. A store made
-- before the balances had no rows in it; one made with them gets the same sums
-- again.
--
-- The shift sums (MK_DAYMAKE_SHIFT) are computed again from the lot sums too:
-- a store without a version may come from before they were kept, and the
-- order board reads its produced weight from them.
DELETE FROM MK_LINE_BALANCE;
INSERT INTO MK_LINE_BALANCE (COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG)
SELECT P.COM_CODE, P.PO_NO, P.WS_SERL, P.NAME_NO, P.ORDER_KG,
       (SELECT TOTAL(S.OUT_KG) FROM MK_SHIPMENT S
         WHERE S.COM_CODE = P.COM_CODE AND S.PO_NO = P.PO_NO AND S.WS_SERL = P.WS_SERL AND S.NAME_NO = P.NAME_NO)
  FROM MK_WS_PATTERN P;

DELETE FROM MK_DAYMAKE_SHIFT;
INSERT INTO MK_DAYMAKE_SHIFT (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT)
SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT)
  FROM MK_DAYMAKE_MAIN
 GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN;
