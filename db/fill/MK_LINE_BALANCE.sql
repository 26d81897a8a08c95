-- Fills the combo balances of a store that had none: the ordered weight of
-- every combo and what was shipped of it, as the triggers keep them.
INSERT INTO MK_LINE_BALANCE (COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG)
SELECT P.COM_CODE, P.PO_NO, P.WS_SERL, P.NAME_NO, P.ORDER_KG,
       (SELECT TOTAL(S.OUT_KG) FROM MK_SHIPMENT S
         WHERE S.COM_CODE = P.COM_CODE AND S.PO_NO = P.PO_NO AND S.WS_SERL = P.WS_SERL AND S.NAME_NO = P.NAME_NO)
  FROM MK_WS_PATTERN P;
