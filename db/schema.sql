-- Tables, keys, indexes and triggers of the embedded store.
CREATE TABLE MK_MACHINE (MACH_CODE TEXT PRIMARY KEY, MACH_NAME TEXT, USE_YN TEXT, FT_CODE TEXT);
