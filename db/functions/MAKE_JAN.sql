-- MAKE_JAN(company code, PO number, work-sheet serial, name number,
--          sample number or '', body kind or '')
-- Kilograms produced beyond the order: the weight of every roll knitted for
-- the order, on any machine, minus the ordered weight. Above 0 the order is
-- over-produced; below 0 it is the weight still to knit. The ordered weight is
-- the combo's (MK_WS_PATTERN) for a production order and the requested
-- piece's (SMP_REQ) for a sample. An order without a known ordered weight
-- cannot be over-produced and gives 0. Rounded to one decimal; whole values
-- come back as whole numbers.
WITH ARGS AS (
    SELECT ?1 AS COM_CODE, ?2 AS PO_NO, ?3 AS WS_SERL, ?4 AS NAME_NO,
           IFNULL(?5, '') AS SMP_NO, IFNULL(?6, '') AS BODY_GUBUN
),
ORDERED AS (
    SELECT CASE WHEN A.SMP_NO = ''
                THEN (SELECT P.ORDER_KG FROM MK_WS_PATTERN P
                       WHERE P.COM_CODE = A.COM_CODE AND P.PO_NO = A.PO_NO
                         AND P.WS_SERL = A.WS_SERL AND P.NAME_NO = A.NAME_NO)
                ELSE (SELECT G.ORDER_KG FROM SMP_REQ G
                       WHERE G.SMP_NO = A.SMP_NO AND G.BODY_GUBUN = A.BODY_GUBUN
                         AND G.SERL = A.NAME_NO)
           END AS ORDER_KG
      FROM ARGS A
),
PRODUCED AS (
    SELECT IFNULL(SUM(S.WEIGHT), 0) AS WEIGHT
      FROM ARGS A
      JOIN MK_ROLL_ORDER R
        ON R.COM_CODE = A.COM_CODE AND R.PO_NO = A.PO_NO
       AND R.WS_SERL = A.WS_SERL AND R.NAME_NO = A.NAME_NO
       AND IFNULL(R.SMP_NO, '') = A.SMP_NO AND IFNULL(R.BODY_GUBUN, '') = A.BODY_GUBUN
      JOIN MK_DAYMAKE_SHIFT S ON S.MACH_CODE = R.MACH_CODE AND S.ORD_SERL = R.SERL
),
JAN AS (
    SELECT CASE WHEN O.ORDER_KG IS NULL THEN 0
                ELSE ROUND(M.WEIGHT - O.ORDER_KG, 1) END AS KG
      FROM ORDERED O, PRODUCED M
)
SELECT CASE WHEN KG = CAST(KG AS INTEGER) THEN CAST(KG AS INTEGER) ELSE KG END
  FROM JAN
