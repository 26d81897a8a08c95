-- CHK_LOT_NO_PASS_COM_MULTI customer, PO, work-sheet serial, combo number,
--                           working date, sample number, body kind
-- The yarn lots allowed for an order, with the company each lot passes
-- through, in the order the lot list shows them. A production order passes ''
-- for sample number and body kind. Lots are offered from their arrival date
-- (IN_DATE, none = always) up to and including the working date, while they
-- are in use.
SELECT L.LOT_NO, L.PASS_COM
  FROM MK_LOT L
 WHERE L.COM_CODE = ?1
   AND L.PO_NO = ?2
   AND L.WS_SERL = ?3
   AND L.NAME_NO = ?4
   AND L.SMP_NO = IFNULL(?6, '')
   AND L.BODY_GUBUN = IFNULL(?7, '')
   AND L.USE_YN = 'Y'
   AND (L.IN_DATE IS NULL OR L.IN_DATE <= ?5)
 ORDER BY L.SORT_SEQ, L.LOT_NO
