-- MAKE_JAN(company code, PO number, work-sheet serial, name number,
--          sample number or '', body kind or '')
-- Kilograms produced beyond the order: the weight of every roll knitted for
-- the order, on any machine, minus the ordered weight. Above 0 the order is
-- over-produced; below 0 it is the weight still to knit. The ordered weight is
-- the combo's (MK_WS_PATTERN) for a production order and the requested
-- piece's (SMP_REQ) for a sample. An order without a known ordered weight
-- cannot be over-produced and gives 0. Rounded to one decimal.
-- One expression with each lookup once: the order board calls this twice
-- for every order it shows.
SELECT IFNULL(ROUND(
         (SELECT IFNULL(SUM(S.WEIGHT), 0)
            FROM MK_ROLL_ORDER R
            JOIN MK_DAYMAKE_SHIFT S ON S.MACH_CODE = R.MACH_CODE AND S.ORD_SERL = R.SERL
           WHERE R.COM_CODE = ?1 AND R.PO_NO = ?2 AND R.WS_SERL = ?3 AND R.NAME_NO = ?4
             AND IFNULL(R.SMP_NO, '') = IFNULL(?5, '') AND IFNULL(R.BODY_GUBUN, '') = IFNULL(?6, ''))
         - CASE WHEN IFNULL(?5, '') = ''
                THEN (SELECT P.ORDER_KG FROM MK_WS_PATTERN P
                       WHERE P.COM_CODE = ?1 AND P.PO_NO = ?2 AND P.WS_SERL = ?3 AND P.NAME_NO = ?4)
                ELSE (SELECT G.ORDER_KG FROM SMP_REQ G
                       WHERE G.SMP_NO = ?5 AND G.BODY_GUBUN = ?6 AND G.SERL = ?4)
           END, 1), 0)
