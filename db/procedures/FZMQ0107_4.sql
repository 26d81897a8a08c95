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
-- Only the combos open by their balance (MK_LINE_BALANCE, all shipments) or
-- shipped on or after the date can be listed: a combo with no shipment from
-- the date on was open before the date exactly when it is open now. The sums
-- are taken for those alone, so years of closed orders cost nothing, and
-- once per combo (LINES is materialized, not folded into the final select).
-- Rows come by customer, style, PO, work-sheet line and combo, so the rows of
-- one customer, style and work-sheet line stand together.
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
CANDIDATES AS (
    SELECT B.COM_CODE, B.PO_NO, B.WS_SERL, B.NAME_NO
      FROM MK_LINE_BALANCE B
     WHERE ROUND(B.ORDER_KG - B.OUT_KG, 1) > 0
    UNION
    SELECT S.COM_CODE, S.PO_NO, S.WS_SERL, S.NAME_NO
      FROM ARGS A JOIN MK_SHIPMENT S ON S.OUT_DATE >= A.QDATE
),
LINES AS MATERIALIZED (
    SELECT J.COM_CODE, F.SNAME, B.BUY_NAME, J.STYLE_NO, W.WS_NAME, W.CHASU, W.DUE_DATE,
           C.NAME_NO, C.GUBUN_NAME, C.ORDER_KG,
           (SELECT IFNULL(SUM(S.OUT_KG), 0) FROM MK_SHIPMENT S
             WHERE S.COM_CODE = C.COM_CODE AND S.PO_NO = C.PO_NO AND S.WS_SERL = C.WS_SERL
               AND S.NAME_NO = C.NAME_NO AND S.OUT_DATE = A.QDATE) AS DAY_OUT,
           (SELECT IFNULL(SUM(S.OUT_KG), 0) FROM MK_SHIPMENT S
             WHERE S.COM_CODE = C.COM_CODE AND S.PO_NO = C.PO_NO AND S.WS_SERL = C.WS_SERL
               AND S.NAME_NO = C.NAME_NO AND S.OUT_DATE <= A.QDATE) AS TOT_OUT,
           W.SHIP_TO, W.REMARK, W.SUB_COM, W.OUT_COM, W.CHIM_SU, J.PO_NO, W.WS_SERL
      FROM ARGS A
      JOIN CANDIDATES K
      JOIN MK_WS_PATTERN C
        ON C.COM_CODE = K.COM_CODE AND C.PO_NO = K.PO_NO AND C.WS_SERL = K.WS_SERL AND C.NAME_NO = K.NAME_NO
      JOIN MK_JSTYLE J
        ON J.COM_CODE = C.COM_CODE AND J.PO_NO = C.PO_NO
       AND (A.COM_CODE = '' OR J.COM_CODE = A.COM_CODE)
       AND (A.PO_NO = '' OR J.PO_NO = A.PO_NO)
       AND (A.BUY_CODE = '' OR J.BUY_CODE = A.BUY_CODE)
       AND (J.ORDER_DATE IS NULL OR J.ORDER_DATE <= A.QDATE)
       AND (A.STATUS NOT IN (1, 2, 3)
            OR (A.STATUS = 1 AND J.IS_MAKE = 'Y' AND (J.MAKE_DATE IS NULL OR J.MAKE_DATE <= A.QDATE))
            OR (A.STATUS = 2 AND (J.IS_MAKE = 'N' OR (J.IS_MAKE = 'Y' AND J.MAKE_DATE > A.QDATE)))
            OR (A.STATUS = 3 AND J.IS_MAKE = 'H'))
      JOIN MK_WORKSHEET W
        ON W.COM_CODE = C.COM_CODE AND W.PO_NO = C.PO_NO AND W.WS_SERL = C.WS_SERL
       AND (A.TG_CODE = '' OR W.TG_CODE = A.TG_CODE)
       AND (A.CHIM_SU = 0 OR W.CHIM_SU = A.CHIM_SU)
      LEFT JOIN TSL15 F ON F.CODE = J.COM_CODE
      LEFT JOIN MK_BUYER B ON B.BUY_CODE = J.BUY_CODE
)
SELECT COM_CODE, IFNULL(SNAME, '') AS SNAME, IFNULL(BUY_NAME, '') AS BUYER, STYLE_NO,
       WS_NAME, CHASU, IFNULL(DUE_DATE, '') AS DUE_DATE, NAME_NO, IFNULL(GUBUN_NAME, '') AS GUBUN_NAME,
       ROUND(ORDER_KG, 1) AS ORDER_KG, ROUND(DAY_OUT, 1) AS DAY_OUT, ROUND(TOT_OUT, 1) AS TOT_OUT,
       ROUND(ORDER_KG - TOT_OUT, 1) AS JAN_KG,
       IFNULL(SHIP_TO, '') AS SHIP_TO, IFNULL(REMARK, '') AS REMARK,
       IFNULL(SUB_COM, '') AS SUB_COM, IFNULL(OUT_COM, '') AS OUT_COM,
       CHIM_SU, PO_NO, WS_SERL
  FROM LINES
 WHERE ROUND(ORDER_KG - (TOT_OUT - DAY_OUT), 1) > 0 OR ROUND(DAY_OUT, 1) <> 0
 ORDER BY COM_CODE, STYLE_NO, PO_NO, WS_SERL, NAME_NO
