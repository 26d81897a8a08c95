-- FZMQ0107_4 date, customer, textile group, status, PO, buyer, (reserved),
--            needle count, (reserved) x5
-- Order progress lines of a date: one row per combo of a work-sheet line
-- with its ordered weight, the weight shipped on the date, the weight
-- shipped up to and including the date, and what remains to ship.
--
-- A line is listed when its PO was ordered on or before the date and it was
-- still open when the date began (shipped before the date < ordered, to the
-- tenth of a kilogram), or
-- something of it was shipped on the date: finished lines drop off the day
-- after their last shipment.
--
-- Filters (an empty text, status -1 or 0 and needle count 0 mean "all"):
--   customer, PO and buyer by code; textile group of the work sheet;
--   needle count of the work sheet;
--   status of the style: 1 진행 = released to production and started by the
--   date (IS_MAKE 'Y', MAKE_DATE on or before the date or not set);
--   2 미진행 = not released, or released to start after the date;
--   3 보류 = on hold (IS_MAKE 'H').
-- Rows come by customer, style, PO, work-sheet line and combo, so the rows of
-- one customer, style and work-sheet line stand together.
--
-- Only the combos open by their balance (MK_LINE_BALANCE, all shipments) or
-- shipped on or after the date can be listed: a combo with no shipment from
-- the date on was open before the date exactly when it is open now. The two
-- kinds are two parts of one compound SELECT, merged in the listing's order:
--  - the open combos not shipped from the date on, read from the balances'
--    partial index, which holds only the open ones and already in the
--    listing's order (the balance keeps its PO's style), so the wide rows are
--    never sorted; such a combo shipped nothing on the date, and its balance
--    is all it shipped up to the date, so no shipment is summed;
--  - the few combos shipped on or after the date, whose sums of the date and
--    up to it are read from the shipments.
-- Years of closed orders cost nothing. The balance's ordered weight and
-- shipped sum are the combo's own (its triggers keep them; the sums add the
-- shipments in the same order), so both parts list what summing every
-- shipment would list: an open combo of the first part is what remains open
-- at the date. INDEXED BY keeps the plans that read neither the
-- whole balance table nor the whole shipment table.
WITH ARGS AS (
    SELECT ?1 AS QDATE,
           IFNULL(?2, '') AS COM_CODE,
           IFNULL(?3, '') AS TG_CODE,
           CAST(IFNULL(NULLIF(?4, ''), -1) AS INTEGER) AS STATUS,
           IFNULL(?5, '') AS PO_NO,
           IFNULL(?6, '') AS BUY_CODE,
           CAST(IFNULL(NULLIF(?8, ''), 0) AS INTEGER) AS CHIM_SU,
           -- reserved arguments, passed empty
           ?7 AS ARG7, ?9 AS ARG9, ?10 AS ARG10, ?11 AS ARG11, ?12 AS ARG12, ?13 AS ARG13
),
-- Every combo with its texts, under the filters; each part below reads it for
-- its own combos only (NOT MATERIALIZED: joined into the part). The
-- arguments are read as single values, never as a table of the join, so
-- that the partial index's order carries through to the rows.
LINES AS NOT MATERIALIZED (
    SELECT C.COM_CODE, C.PO_NO, C.WS_SERL, C.NAME_NO, C.ORDER_KG, J.STYLE_NO,
           IFNULL(F.SNAME, '') AS SNAME, IFNULL(Y.BUY_NAME, '') AS BUYER,
           W.WS_NAME, W.CHASU, IFNULL(W.DUE_DATE, '') AS DUE_DATE, IFNULL(C.GUBUN_NAME, '') AS GUBUN_NAME,
           IFNULL(W.SHIP_TO, '') AS SHIP_TO, IFNULL(W.REMARK, '') AS REMARK,
           IFNULL(W.SUB_COM, '') AS SUB_COM, IFNULL(W.OUT_COM, '') AS OUT_COM, W.CHIM_SU
      FROM MK_WS_PATTERN C
      JOIN MK_JSTYLE J ON J.COM_CODE = C.COM_CODE AND J.PO_NO = C.PO_NO
      JOIN MK_WORKSHEET W ON W.COM_CODE = C.COM_CODE AND W.PO_NO = C.PO_NO AND W.WS_SERL = C.WS_SERL
      LEFT JOIN TSL15 F ON F.CODE = J.COM_CODE
      LEFT JOIN MK_BUYER Y ON Y.BUY_CODE = J.BUY_CODE
     WHERE ((SELECT COM_CODE FROM ARGS) = '' OR J.COM_CODE = (SELECT COM_CODE FROM ARGS))
       AND ((SELECT PO_NO FROM ARGS) = '' OR J.PO_NO = (SELECT PO_NO FROM ARGS))
       AND ((SELECT BUY_CODE FROM ARGS) = '' OR J.BUY_CODE = (SELECT BUY_CODE FROM ARGS))
       AND (J.ORDER_DATE IS NULL OR J.ORDER_DATE <= (SELECT QDATE FROM ARGS))
       AND ((SELECT STATUS FROM ARGS) NOT IN (1, 2, 3)
            OR ((SELECT STATUS FROM ARGS) = 1 AND J.IS_MAKE = 'Y'
                AND (J.MAKE_DATE IS NULL OR J.MAKE_DATE <= (SELECT QDATE FROM ARGS)))
            OR ((SELECT STATUS FROM ARGS) = 2
                AND (J.IS_MAKE = 'N' OR (J.IS_MAKE = 'Y' AND J.MAKE_DATE > (SELECT QDATE FROM ARGS))))
            OR ((SELECT STATUS FROM ARGS) = 3 AND J.IS_MAKE = 'H'))
       AND ((SELECT TG_CODE FROM ARGS) = '' OR W.TG_CODE = (SELECT TG_CODE FROM ARGS))
       AND ((SELECT CHIM_SU FROM ARGS) = 0 OR W.CHIM_SU = (SELECT CHIM_SU FROM ARGS))
),
-- The combos shipped on or after the date.
LATER AS MATERIALIZED (
    SELECT DISTINCT S.COM_CODE, S.PO_NO, S.WS_SERL, S.NAME_NO
      FROM MK_SHIPMENT S INDEXED BY IX_MK_SHIPMENT_DATE
     WHERE S.OUT_DATE >= (SELECT QDATE FROM ARGS)
),
-- Their weight shipped on the date and up to it, once per combo.
LATER_SUMS AS MATERIALIZED (
    SELECT L.COM_CODE, L.PO_NO, L.WS_SERL, L.NAME_NO,
           (SELECT IFNULL(SUM(S.OUT_KG), 0) FROM MK_SHIPMENT S
             WHERE S.COM_CODE = L.COM_CODE AND S.PO_NO = L.PO_NO AND S.WS_SERL = L.WS_SERL
               AND S.NAME_NO = L.NAME_NO AND S.OUT_DATE = (SELECT QDATE FROM ARGS)) AS DAY_OUT,
           (SELECT IFNULL(SUM(S.OUT_KG), 0) FROM MK_SHIPMENT S
             WHERE S.COM_CODE = L.COM_CODE AND S.PO_NO = L.PO_NO AND S.WS_SERL = L.WS_SERL
               AND S.NAME_NO = L.NAME_NO AND S.OUT_DATE <= (SELECT QDATE FROM ARGS)) AS TOT_OUT
      FROM LATER L
)
SELECT B.COM_CODE AS COM_CODE, D.SNAME AS SNAME, D.BUYER AS BUYER, B.STYLE_NO AS STYLE_NO,
       D.WS_NAME AS WS_NAME, D.CHASU AS CHASU, D.DUE_DATE AS DUE_DATE, B.NAME_NO AS NAME_NO,
       D.GUBUN_NAME AS GUBUN_NAME,
       -- ROUND(x, 1) of a whole number (most weights here) is the number as
       -- a real: spelled out, since ROUND prints and reads back every value.
       CASE typeof(D.ORDER_KG) WHEN 'integer' THEN CAST(D.ORDER_KG AS REAL) ELSE ROUND(D.ORDER_KG, 1) END
           AS ORDER_KG,
       0.0 AS DAY_OUT,
       CASE typeof(B.OUT_KG) WHEN 'integer' THEN CAST(B.OUT_KG AS REAL) ELSE ROUND(B.OUT_KG, 1) END AS TOT_OUT,
       CASE typeof(D.ORDER_KG - B.OUT_KG) WHEN 'integer' THEN CAST(D.ORDER_KG - B.OUT_KG AS REAL)
            ELSE ROUND(D.ORDER_KG - B.OUT_KG, 1) END AS JAN_KG,
       D.SHIP_TO AS SHIP_TO, D.REMARK AS REMARK, D.SUB_COM AS SUB_COM, D.OUT_COM AS OUT_COM,
       D.CHIM_SU AS CHIM_SU, B.PO_NO AS PO_NO, B.WS_SERL AS WS_SERL
  FROM MK_LINE_BALANCE B INDEXED BY IX_MK_LINE_BALANCE_OPEN
  JOIN LINES D ON D.COM_CODE = B.COM_CODE AND D.PO_NO = B.PO_NO AND D.WS_SERL = B.WS_SERL AND D.NAME_NO = B.NAME_NO
 WHERE ROUND(B.ORDER_KG - B.OUT_KG, 1) > 0
   AND NOT EXISTS (SELECT 1 FROM LATER L
                    WHERE L.COM_CODE = B.COM_CODE AND L.PO_NO = B.PO_NO AND L.WS_SERL = B.WS_SERL
                      AND L.NAME_NO = B.NAME_NO)
UNION ALL
SELECT D.COM_CODE, D.SNAME, D.BUYER, D.STYLE_NO, D.WS_NAME, D.CHASU, D.DUE_DATE, D.NAME_NO, D.GUBUN_NAME,
       ROUND(D.ORDER_KG, 1), ROUND(K.DAY_OUT, 1), ROUND(K.TOT_OUT, 1), ROUND(D.ORDER_KG - K.TOT_OUT, 1),
       D.SHIP_TO, D.REMARK, D.SUB_COM, D.OUT_COM, D.CHIM_SU, D.PO_NO, D.WS_SERL
  FROM LATER_SUMS K
  JOIN LINES D ON D.COM_CODE = K.COM_CODE AND D.PO_NO = K.PO_NO AND D.WS_SERL = K.WS_SERL AND D.NAME_NO = K.NAME_NO
 WHERE ROUND(D.ORDER_KG - (K.TOT_OUT - K.DAY_OUT), 1) > 0 OR ROUND(K.DAY_OUT, 1) <> 0
 ORDER BY COM_CODE, STYLE_NO, PO_NO, WS_SERL, NAME_NO
