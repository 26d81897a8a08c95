-- Version 2: the combo balances carry the style of their PO (MK_LINE_BALANCE.
-- STYLE_NO, added as a column, kept by the triggers on MK_WS_PATTERN and
-- MK_JSTYLE), and their partial index of the open combos lists them by
-- customer, style, PO, work-sheet line and combo, the order of the order
-- progress procedure, with their weights. Filled here from the style records.
UPDATE MK_LINE_BALANCE
   SET STYLE_NO = (SELECT J.STYLE_NO FROM MK_JSTYLE J
                    WHERE J.COM_CODE = MK_LINE_BALANCE.COM_CODE AND J.PO_NO = MK_LINE_BALANCE.PO_NO);
