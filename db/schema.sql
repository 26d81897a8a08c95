-- Tables, keys, indexes and triggers of the embedded store.
--
-- Conventions shared with the central database:
--   working and job dates (ORDER_DATE, JOB_DATE, MAKE_DATE, DUE_DATE, ...) are
--   TEXT 'YYYY/MM/DD', compared as text by the terminal's statements;
--   time stamps (INS_DATE, ...) are TEXT 'YYYY-MM-DD HH:MM:SS';
--   codes are TEXT, serials INTEGER, quantities NUMERIC (kg, revolutions, rpm).
-- No foreign keys: the floor terminal only reads most of these tables, and the
-- central database they mirror is maintained by other programs.
--
-- The store's schema version. Raise it with every change to this file and add
-- the numbered step upgrade/<version>.sql: a store file of a lower version is
-- brought up to this schema column by column when it is opened, running the
-- steps after its version in order (see src/platform/db/EmbeddedStoreUpgrade.h).
-- Keep the file as it was before the change as the test fixture
-- tests/fixtures/schema/v<previous version>.sql.
PRAGMA user_version = 2;

-- ---------------------------------------------------------------------------
-- Masters
-- ---------------------------------------------------------------------------

-- Knitting machines; FT_CODE is the production section ("01".."07").
CREATE TABLE MK_MACHINE (
    MACH_CODE   TEXT NOT NULL PRIMARY KEY,
    MACH_NAME   TEXT NOT NULL,
    USE_YN      TEXT NOT NULL DEFAULT 'Y',
    FT_CODE     TEXT NOT NULL,
    MAKER       TEXT,
    INCH        NUMERIC,
    GAUGE       NUMERIC
);
CREATE INDEX IX_MK_MACHINE_SECTION ON MK_MACHINE (FT_CODE, USE_YN, MACH_NAME);

-- Customers.
CREATE TABLE TSL15 (
    CODE        TEXT NOT NULL PRIMARY KEY,
    SNAME       TEXT NOT NULL,
    NAME        TEXT,
    SELL_COM    TEXT NOT NULL DEFAULT 'Y',
    TRANS_GUBUN TEXT NOT NULL DEFAULT 'Y'
);
CREATE INDEX IX_TSL15_SNAME ON TSL15 (SNAME);

-- Buyers (the brands the customers knit for).
CREATE TABLE MK_BUYER (
    BUY_CODE    TEXT NOT NULL PRIMARY KEY,
    BUY_NAME    TEXT NOT NULL
);
CREATE INDEX IX_MK_BUYER_NAME ON MK_BUYER (BUY_NAME);

-- Textile groups; SORT_SEQ is zero-padded text ("01", "02", ...) so that a
-- blank entry sorts before every group.
CREATE TABLE MK_TEXTILE_GROUP (
    TG_CODE     TEXT NOT NULL PRIMARY KEY,
    TG_NAME     TEXT NOT NULL,
    SORT_SEQ    TEXT NOT NULL
);

-- General code table. Kinds used here: ('30','10') production sections,
-- ('30','20') body kinds of samples.
CREATE TABLE TCF011 (
    UPMUGU_CODE TEXT NOT NULL,
    BULRU_CODE  TEXT NOT NULL,
    CLASS_CODE  TEXT NOT NULL,
    CLASS_NAME  TEXT NOT NULL,
    SORT_SEQ    TEXT,
    PRIMARY KEY (UPMUGU_CODE, BULRU_CODE, CLASS_CODE)
);

-- Employees; USE_OX '0' = active. TEAM_CODE "3011".."3031" are the teams of
-- the sections 1..7.
CREATE TABLE TCFUSER (
    EMP_CODE    TEXT NOT NULL PRIMARY KEY,
    EMP_KNAME   TEXT NOT NULL,
    TEAM_CODE   TEXT,
    USE_OX      TEXT NOT NULL DEFAULT '0'
);
CREATE INDEX IX_TCFUSER_TEAM ON TCFUSER (TEAM_CODE, USE_OX, EMP_KNAME);

-- ---------------------------------------------------------------------------
-- Orders: style (one per customer PO), work sheet, combo
-- ---------------------------------------------------------------------------

-- Style of a customer's PO. IS_MAKE: 'Y' released to production (from
-- MAKE_DATE on), 'N' not released, 'H' on hold. STYLE_NO '샘플' marks the PO
-- that carries a customer's sample orders.
CREATE TABLE MK_JSTYLE (
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    STYLE_NO    TEXT NOT NULL,
    BUY_CODE    TEXT,
    ORDER_DATE  TEXT,
    IS_MAKE     TEXT NOT NULL DEFAULT 'N',
    MAKE_DATE   TEXT,
    INS_DATE    TEXT,
    PRIMARY KEY (COM_CODE, PO_NO)
);
CREATE INDEX IX_MK_JSTYLE_PO ON MK_JSTYLE (PO_NO);
CREATE INDEX IX_MK_JSTYLE_STYLE ON MK_JSTYLE (COM_CODE, STYLE_NO);

-- Work sheet line of a PO: one fabric, with its step (CHASU), due date,
-- ship-to and notes.
CREATE TABLE MK_WORKSHEET (
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    WS_NAME     TEXT NOT NULL,
    TG_CODE     TEXT,
    CHASU       INTEGER NOT NULL DEFAULT 1,
    DUE_DATE    TEXT,
    CHIM_SU     INTEGER,
    SHIP_TO     TEXT,
    REMARK      TEXT,
    SUB_COM     TEXT,
    OUT_COM     TEXT,
    INS_DATE    TEXT,
    PRIMARY KEY (COM_CODE, PO_NO, WS_SERL)
);
CREATE INDEX IX_MK_WORKSHEET_PO ON MK_WORKSHEET (PO_NO, TG_CODE);

-- Combo (colour) of a work sheet line with its ordered weight.
CREATE TABLE MK_WS_PATTERN (
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    NAME_NO     INTEGER NOT NULL,
    GUBUN_NAME  TEXT,
    ORDER_KG    NUMERIC NOT NULL DEFAULT 0,
    PRIMARY KEY (COM_CODE, PO_NO, WS_SERL, NAME_NO)
);

-- Sample orders: the sample, its requested pieces (per body kind and serial)
-- and their colours.
CREATE TABLE SMP_MAIN (
    SMP_NO      TEXT NOT NULL PRIMARY KEY,
    STYLE_NO    TEXT,
    COM_CODE    TEXT,
    BUY_CODE    TEXT,
    REQ_DATE    TEXT
);

CREATE TABLE SMP_REQ (
    SMP_NO      TEXT NOT NULL,
    BODY_GUBUN  TEXT NOT NULL,
    SERL        INTEGER NOT NULL,
    WS_NAME     TEXT,
    ORDER_KG    NUMERIC NOT NULL DEFAULT 0,
    CHIM_SU     INTEGER,
    PRIMARY KEY (SMP_NO, BODY_GUBUN, SERL)
);

CREATE TABLE SMP_PATTERN (
    SMP_NO      TEXT NOT NULL,
    BODY_GUBUN  TEXT NOT NULL,
    SERL        INTEGER NOT NULL,
    GUBUN_NAME  TEXT,
    PRIMARY KEY (SMP_NO, BODY_GUBUN, SERL)
);

-- ---------------------------------------------------------------------------
-- Knitting orders of the floor
-- ---------------------------------------------------------------------------

-- A machine's roll orders (SERL numbers them per machine). HIDE_YN 'Y' closes
-- one. SMP_NO and BODY_GUBUN are '' for an order that is not a sample.
CREATE TABLE MK_ROLL_ORDER (
    MACH_CODE   TEXT NOT NULL,
    SERL        INTEGER NOT NULL,
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    NAME_NO     INTEGER NOT NULL,
    SMP_NO      TEXT DEFAULT '',
    BODY_GUBUN  TEXT DEFAULT '',
    LOT_NO      TEXT,
    PASS_COM    TEXT,
    CHIM_SU     INTEGER,
    UNITCOUNT   NUMERIC,
    ROLL_KG     NUMERIC,
    WORK_TIME   NUMERIC,
    CHG_RATE    NUMERIC,
    IPT_CODE    TEXT,
    WORK_ID     TEXT,
    HIDE_YN     TEXT DEFAULT 'N',
    INS_DATE    TEXT,
    PRIMARY KEY (MACH_CODE, SERL)
);
CREATE INDEX IX_MK_ROLL_ORDER_BOARD ON MK_ROLL_ORDER (MACH_CODE, INS_DATE);
CREATE INDEX IX_MK_ROLL_ORDER_ORDER ON MK_ROLL_ORDER (COM_CODE, PO_NO, WS_SERL, NAME_NO);

-- Day order: what a roll order is to make on one working date and shift
-- ('D', 'N', 'V').
CREATE TABLE MK_DAY_ORDER (
    MACH_CODE   TEXT NOT NULL,
    ORDER_DATE  TEXT NOT NULL,
    DAY_GUBUN   TEXT NOT NULL,
    ORD_SERL    INTEGER NOT NULL,
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    NAME_NO     INTEGER NOT NULL,
    SMP_NO      TEXT DEFAULT '',
    BODY_GUBUN  TEXT DEFAULT '',
    ORDER_KG    NUMERIC,
    TG_CODE     TEXT,
    CHIM_SU     INTEGER,
    TGT_RPM     NUMERIC,
    RPM         NUMERIC,
    THIS_COUNT  NUMERIC,
    ROLL_CNT    INTEGER,
    ORDER_ID    TEXT,
    WORK_ID     TEXT,
    MACH_STATUS TEXT,
    INS_DATE    TEXT,
    PRIMARY KEY (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL)
);

-- ---------------------------------------------------------------------------
-- Production
-- ---------------------------------------------------------------------------

-- One row per fabric roll. WEIGHT is the stored weight, REAL_KG what the
-- scale measured.
CREATE TABLE MK_DAYMAKE (
    ROLL_NUM    TEXT NOT NULL PRIMARY KEY,
    JOB_DATE    TEXT NOT NULL,
    MACH_CODE   TEXT NOT NULL,
    ORD_SERL    INTEGER NOT NULL,
    DAY_GUBUN   TEXT NOT NULL,
    LOT_NO      TEXT NOT NULL,
    RPM         NUMERIC,
    THIS_COUNT  NUMERIC,
    WEIGHT      NUMERIC NOT NULL DEFAULT 0,
    REAL_KG     NUMERIC,
    IPT_CODE    TEXT,
    MANAGER     TEXT,
    PASS_COM    TEXT,
    INS_DATE    TEXT,
    INS_SCODE   TEXT
) WITHOUT ROWID;
-- Next roll number (MAX(ROLL_NUM) of a machine and job date).
CREATE INDEX IX_MK_DAYMAKE_ROLL ON MK_DAYMAKE (MACH_CODE, JOB_DATE, ROLL_NUM);
-- Shift list of a machine, and the per-lot sums kept below.
CREATE INDEX IX_MK_DAYMAKE_SHIFT ON MK_DAYMAKE (MACH_CODE, JOB_DATE, DAY_GUBUN, ORD_SERL, LOT_NO);

-- Produced weight per job date, machine, order serial, shift and lot; kept by
-- the triggers below, never written by a program.
CREATE TABLE MK_DAYMAKE_MAIN (
    JOB_DATE    TEXT NOT NULL,
    MACH_CODE   TEXT NOT NULL,
    ORD_SERL    INTEGER NOT NULL,
    DAY_GUBUN   TEXT NOT NULL,
    LOT_NO      TEXT NOT NULL,
    WEIGHT      NUMERIC NOT NULL,
    PRIMARY KEY (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO)
) WITHOUT ROWID;

-- The same per shift (all lots together): always equal to MK_DAYMAKE_MAIN
-- grouped by JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN. The order board reads
-- it instead of grouping MK_DAYMAKE_MAIN on every touch; the produced weight
-- of an order sums it per machine and order serial.
CREATE TABLE MK_DAYMAKE_SHIFT (
    JOB_DATE    TEXT NOT NULL,
    MACH_CODE   TEXT NOT NULL,
    ORD_SERL    INTEGER NOT NULL,
    DAY_GUBUN   TEXT NOT NULL,
    WEIGHT      NUMERIC NOT NULL,
    PRIMARY KEY (MACH_CODE, ORD_SERL, JOB_DATE, DAY_GUBUN)
) WITHOUT ROWID;

-- Each trigger recomputes the groups a changed roll leaves and enters, from
-- the rolls themselves, so the sums are exact (no running additions and
-- subtractions) and a group whose last roll is gone disappears.

CREATE TRIGGER TR_MK_DAYMAKE_INS AFTER INSERT ON MK_DAYMAKE
BEGIN
    DELETE FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = NEW.JOB_DATE AND MACH_CODE = NEW.MACH_CODE AND ORD_SERL = NEW.ORD_SERL
       AND DAY_GUBUN = NEW.DAY_GUBUN AND LOT_NO = NEW.LOT_NO;
    INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT)
      FROM MK_DAYMAKE
     WHERE MACH_CODE = NEW.MACH_CODE AND JOB_DATE = NEW.JOB_DATE AND DAY_GUBUN = NEW.DAY_GUBUN
       AND ORD_SERL = NEW.ORD_SERL AND LOT_NO = NEW.LOT_NO
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO;
    DELETE FROM MK_DAYMAKE_SHIFT
     WHERE MACH_CODE = NEW.MACH_CODE AND ORD_SERL = NEW.ORD_SERL
       AND JOB_DATE = NEW.JOB_DATE AND DAY_GUBUN = NEW.DAY_GUBUN;
    INSERT INTO MK_DAYMAKE_SHIFT (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT)
      FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = NEW.JOB_DATE AND MACH_CODE = NEW.MACH_CODE
       AND ORD_SERL = NEW.ORD_SERL AND DAY_GUBUN = NEW.DAY_GUBUN
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN;
END;

CREATE TRIGGER TR_MK_DAYMAKE_DEL AFTER DELETE ON MK_DAYMAKE
BEGIN
    DELETE FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = OLD.JOB_DATE AND MACH_CODE = OLD.MACH_CODE AND ORD_SERL = OLD.ORD_SERL
       AND DAY_GUBUN = OLD.DAY_GUBUN AND LOT_NO = OLD.LOT_NO;
    INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT)
      FROM MK_DAYMAKE
     WHERE MACH_CODE = OLD.MACH_CODE AND JOB_DATE = OLD.JOB_DATE AND DAY_GUBUN = OLD.DAY_GUBUN
       AND ORD_SERL = OLD.ORD_SERL AND LOT_NO = OLD.LOT_NO
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO;
    DELETE FROM MK_DAYMAKE_SHIFT
     WHERE MACH_CODE = OLD.MACH_CODE AND ORD_SERL = OLD.ORD_SERL
       AND JOB_DATE = OLD.JOB_DATE AND DAY_GUBUN = OLD.DAY_GUBUN;
    INSERT INTO MK_DAYMAKE_SHIFT (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT)
      FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = OLD.JOB_DATE AND MACH_CODE = OLD.MACH_CODE
       AND ORD_SERL = OLD.ORD_SERL AND DAY_GUBUN = OLD.DAY_GUBUN
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN;
END;

-- An update can move a roll to another group (a corrected lot, or any other
-- key): both the group it left and the one it joined are recomputed.
CREATE TRIGGER TR_MK_DAYMAKE_UPD
AFTER UPDATE OF JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT ON MK_DAYMAKE
BEGIN
    DELETE FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = OLD.JOB_DATE AND MACH_CODE = OLD.MACH_CODE AND ORD_SERL = OLD.ORD_SERL
       AND DAY_GUBUN = OLD.DAY_GUBUN AND LOT_NO = OLD.LOT_NO;
    INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT)
      FROM MK_DAYMAKE
     WHERE MACH_CODE = OLD.MACH_CODE AND JOB_DATE = OLD.JOB_DATE AND DAY_GUBUN = OLD.DAY_GUBUN
       AND ORD_SERL = OLD.ORD_SERL AND LOT_NO = OLD.LOT_NO
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO;
    DELETE FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = NEW.JOB_DATE AND MACH_CODE = NEW.MACH_CODE AND ORD_SERL = NEW.ORD_SERL
       AND DAY_GUBUN = NEW.DAY_GUBUN AND LOT_NO = NEW.LOT_NO;
    INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT)
      FROM MK_DAYMAKE
     WHERE MACH_CODE = NEW.MACH_CODE AND JOB_DATE = NEW.JOB_DATE AND DAY_GUBUN = NEW.DAY_GUBUN
       AND ORD_SERL = NEW.ORD_SERL AND LOT_NO = NEW.LOT_NO
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO;
    DELETE FROM MK_DAYMAKE_SHIFT
     WHERE MACH_CODE = OLD.MACH_CODE AND ORD_SERL = OLD.ORD_SERL
       AND JOB_DATE = OLD.JOB_DATE AND DAY_GUBUN = OLD.DAY_GUBUN;
    INSERT INTO MK_DAYMAKE_SHIFT (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT)
      FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = OLD.JOB_DATE AND MACH_CODE = OLD.MACH_CODE
       AND ORD_SERL = OLD.ORD_SERL AND DAY_GUBUN = OLD.DAY_GUBUN
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN;
    DELETE FROM MK_DAYMAKE_SHIFT
     WHERE MACH_CODE = NEW.MACH_CODE AND ORD_SERL = NEW.ORD_SERL
       AND JOB_DATE = NEW.JOB_DATE AND DAY_GUBUN = NEW.DAY_GUBUN;
    INSERT INTO MK_DAYMAKE_SHIFT (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT)
    SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT)
      FROM MK_DAYMAKE_MAIN
     WHERE JOB_DATE = NEW.JOB_DATE AND MACH_CODE = NEW.MACH_CODE
       AND ORD_SERL = NEW.ORD_SERL AND DAY_GUBUN = NEW.DAY_GUBUN
     GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN;
END;

-- ---------------------------------------------------------------------------
-- The store's own tables (kept by the mill's office programs on the server)
-- ---------------------------------------------------------------------------

-- Yarn lots allowed for an order (customer, PO, work-sheet serial, combo, and
-- for a sample its number and body kind, '' otherwise), each with the company
-- the yarn passes through. A lot is offered from its arrival date (IN_DATE,
-- NULL = always) while USE_YN is 'Y'; SORT_SEQ orders the list.
CREATE TABLE MK_LOT (
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    NAME_NO     INTEGER NOT NULL,
    SMP_NO      TEXT NOT NULL DEFAULT '',
    BODY_GUBUN  TEXT NOT NULL DEFAULT '',
    LOT_NO      TEXT NOT NULL,
    PASS_COM    TEXT,
    SORT_SEQ    INTEGER NOT NULL DEFAULT 0,
    IN_DATE     TEXT,
    USE_YN      TEXT NOT NULL DEFAULT 'Y',
    PRIMARY KEY (COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, LOT_NO)
);

-- Fabric shipped to the customer, per combo and day.
CREATE TABLE MK_SHIPMENT (
    SHIP_NO     INTEGER PRIMARY KEY,
    OUT_DATE    TEXT NOT NULL,
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    NAME_NO     INTEGER NOT NULL,
    OUT_KG      NUMERIC NOT NULL,
    INS_DATE    TEXT
);
CREATE INDEX IX_MK_SHIPMENT_ORDER ON MK_SHIPMENT (COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_DATE);
CREATE INDEX IX_MK_SHIPMENT_DATE ON MK_SHIPMENT (OUT_DATE);

-- Ordered and shipped weight (all dates) per combo, and the style of its PO,
-- kept by the triggers below. The order progress procedure starts from the
-- combos that are still open (the partial index holds only those, in the
-- order the procedure lists them: customer, style, PO, work-sheet line,
-- combo, with their weights) and the ones shipped on or after its date,
-- instead of summing the shipments of every combo in the history and sorting
-- what it lists.
CREATE TABLE MK_LINE_BALANCE (
    COM_CODE    TEXT NOT NULL,
    PO_NO       TEXT NOT NULL,
    WS_SERL     INTEGER NOT NULL,
    NAME_NO     INTEGER NOT NULL,
    ORDER_KG    NUMERIC NOT NULL DEFAULT 0,
    OUT_KG      NUMERIC NOT NULL DEFAULT 0,
    STYLE_NO    TEXT,
    PRIMARY KEY (COM_CODE, PO_NO, WS_SERL, NAME_NO)
) WITHOUT ROWID;
CREATE INDEX IX_MK_LINE_BALANCE_OPEN ON MK_LINE_BALANCE (COM_CODE, STYLE_NO, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG)
    WHERE ROUND(ORDER_KG - OUT_KG, 1) > 0;

-- Each trigger recomputes the shipped weight of the combos a change touches
-- from the shipments themselves, so the balance stays exact; the style comes
-- from the PO's style record whenever a combo or a style changes.
CREATE TRIGGER TR_MK_WS_PATTERN_INS AFTER INSERT ON MK_WS_PATTERN
BEGIN
    INSERT OR REPLACE INTO MK_LINE_BALANCE (COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG, STYLE_NO)
    SELECT NEW.COM_CODE, NEW.PO_NO, NEW.WS_SERL, NEW.NAME_NO, NEW.ORDER_KG, TOTAL(S.OUT_KG),
           (SELECT J.STYLE_NO FROM MK_JSTYLE J WHERE J.COM_CODE = NEW.COM_CODE AND J.PO_NO = NEW.PO_NO)
      FROM MK_SHIPMENT S
     WHERE S.COM_CODE = NEW.COM_CODE AND S.PO_NO = NEW.PO_NO AND S.WS_SERL = NEW.WS_SERL AND S.NAME_NO = NEW.NAME_NO;
END;

CREATE TRIGGER TR_MK_WS_PATTERN_UPD AFTER UPDATE ON MK_WS_PATTERN
BEGIN
    DELETE FROM MK_LINE_BALANCE
     WHERE COM_CODE = OLD.COM_CODE AND PO_NO = OLD.PO_NO AND WS_SERL = OLD.WS_SERL AND NAME_NO = OLD.NAME_NO;
    INSERT OR REPLACE INTO MK_LINE_BALANCE (COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG, STYLE_NO)
    SELECT NEW.COM_CODE, NEW.PO_NO, NEW.WS_SERL, NEW.NAME_NO, NEW.ORDER_KG, TOTAL(S.OUT_KG),
           (SELECT J.STYLE_NO FROM MK_JSTYLE J WHERE J.COM_CODE = NEW.COM_CODE AND J.PO_NO = NEW.PO_NO)
      FROM MK_SHIPMENT S
     WHERE S.COM_CODE = NEW.COM_CODE AND S.PO_NO = NEW.PO_NO AND S.WS_SERL = NEW.WS_SERL AND S.NAME_NO = NEW.NAME_NO;
END;

CREATE TRIGGER TR_MK_WS_PATTERN_DEL AFTER DELETE ON MK_WS_PATTERN
BEGIN
    DELETE FROM MK_LINE_BALANCE
     WHERE COM_CODE = OLD.COM_CODE AND PO_NO = OLD.PO_NO AND WS_SERL = OLD.WS_SERL AND NAME_NO = OLD.NAME_NO;
END;

CREATE TRIGGER TR_MK_SHIPMENT_INS AFTER INSERT ON MK_SHIPMENT
BEGIN
    UPDATE MK_LINE_BALANCE
       SET OUT_KG = (SELECT TOTAL(S.OUT_KG) FROM MK_SHIPMENT S
                      WHERE S.COM_CODE = NEW.COM_CODE AND S.PO_NO = NEW.PO_NO AND S.WS_SERL = NEW.WS_SERL
                        AND S.NAME_NO = NEW.NAME_NO)
     WHERE COM_CODE = NEW.COM_CODE AND PO_NO = NEW.PO_NO AND WS_SERL = NEW.WS_SERL AND NAME_NO = NEW.NAME_NO;
END;

CREATE TRIGGER TR_MK_SHIPMENT_DEL AFTER DELETE ON MK_SHIPMENT
BEGIN
    UPDATE MK_LINE_BALANCE
       SET OUT_KG = (SELECT TOTAL(S.OUT_KG) FROM MK_SHIPMENT S
                      WHERE S.COM_CODE = OLD.COM_CODE AND S.PO_NO = OLD.PO_NO AND S.WS_SERL = OLD.WS_SERL
                        AND S.NAME_NO = OLD.NAME_NO)
     WHERE COM_CODE = OLD.COM_CODE AND PO_NO = OLD.PO_NO AND WS_SERL = OLD.WS_SERL AND NAME_NO = OLD.NAME_NO;
END;

CREATE TRIGGER TR_MK_SHIPMENT_UPD AFTER UPDATE ON MK_SHIPMENT
BEGIN
    UPDATE MK_LINE_BALANCE
       SET OUT_KG = (SELECT TOTAL(S.OUT_KG) FROM MK_SHIPMENT S
                      WHERE S.COM_CODE = MK_LINE_BALANCE.COM_CODE AND S.PO_NO = MK_LINE_BALANCE.PO_NO
                        AND S.WS_SERL = MK_LINE_BALANCE.WS_SERL AND S.NAME_NO = MK_LINE_BALANCE.NAME_NO)
     WHERE (COM_CODE = OLD.COM_CODE AND PO_NO = OLD.PO_NO AND WS_SERL = OLD.WS_SERL AND NAME_NO = OLD.NAME_NO)
        OR (COM_CODE = NEW.COM_CODE AND PO_NO = NEW.PO_NO AND WS_SERL = NEW.WS_SERL AND NAME_NO = NEW.NAME_NO);
END;

CREATE TRIGGER TR_MK_JSTYLE_INS AFTER INSERT ON MK_JSTYLE
BEGIN
    UPDATE MK_LINE_BALANCE SET STYLE_NO = NEW.STYLE_NO
     WHERE COM_CODE = NEW.COM_CODE AND PO_NO = NEW.PO_NO;
END;

CREATE TRIGGER TR_MK_JSTYLE_UPD AFTER UPDATE OF COM_CODE, PO_NO, STYLE_NO ON MK_JSTYLE
BEGIN
    UPDATE MK_LINE_BALANCE
       SET STYLE_NO = (SELECT J.STYLE_NO FROM MK_JSTYLE J
                        WHERE J.COM_CODE = MK_LINE_BALANCE.COM_CODE AND J.PO_NO = MK_LINE_BALANCE.PO_NO)
     WHERE (COM_CODE = OLD.COM_CODE AND PO_NO = OLD.PO_NO) OR (COM_CODE = NEW.COM_CODE AND PO_NO = NEW.PO_NO);
END;

CREATE TRIGGER TR_MK_JSTYLE_DEL AFTER DELETE ON MK_JSTYLE
BEGIN
    UPDATE MK_LINE_BALANCE SET STYLE_NO = NULL
     WHERE COM_CODE = OLD.COM_CODE AND PO_NO = OLD.PO_NO;
END;
