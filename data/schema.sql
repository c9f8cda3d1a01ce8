-- The tables of the TOLVANE result database. Portable SQL that both the SQLite and the
-- PostgreSQL driver run unchanged: one statement per group of lines ending in ";",
-- unquoted names (PostgreSQL folds them to lower case; statements bind by position),
-- text limits in characters.

CREATE TABLE PERSONALDATA (
    ID INTEGER NOT NULL PRIMARY KEY,
    NAME VARCHAR(50),
    SZID VARCHAR(50),
    SEX INTEGER,
    AGE INTEGER,
    TESTLEADER VARCHAR(50),
    PDDATE DATE,
    OTHER VARCHAR(50),
    PASECDATA_COUNT INTEGER,
    EXTRA2 INTEGER
);

CREATE TABLE PASECDATA (
    PERSONALDATA_ID INTEGER NOT NULL,
    ANSWERS VARCHAR(91),
    TESTDATE DATE,
    OTHERINT INTEGER,
    OTHERTEXT VARCHAR(50),
    QUESTIONNUMBER INTEGER,
    MODE INTEGER
);

CREATE INDEX PASECDATA_PERSON ON PASECDATA (PERSONALDATA_ID);

-- The results of one ID number are found by the ID number without its blanks
-- (database/history.cpp uses the same expression).
CREATE INDEX PERSONALDATA_SZID ON PERSONALDATA ((TRIM(SZID)));

CREATE TABLE NORMER_ZADOV (
    Normgrupp VARCHAR(50),
    GRUPP VARCHAR(20),
    RAW DOUBLE PRECISION,
    PST_RAW INTEGER,
    N1SOM INTEGER,
    N2OBS INTEGER,
    N3INT INTEGER,
    N4DEP INTEGER,
    N5ANG INTEGER,
    N6AGG INTEGER,
    N7FOB INTEGER,
    N8PAR INTEGER,
    N9PSY INTEGER,
    GSI INTEGER,
    PSDI INTEGER,
    PST_T INTEGER
);

CREATE INDEX NORMER_ZADOV_KEY ON NORMER_ZADOV (GRUPP, RAW);

CREATE INDEX NORMER_ZADOV_PST ON NORMER_ZADOV (PST_RAW, GRUPP);

CREATE TABLE NORMER (
    Normgrupp VARCHAR(50),
    GRUPP VARCHAR(20),
    RAW DOUBLE PRECISION,
    PST_RAW INTEGER,
    N1SOM INTEGER,
    N2OBS INTEGER,
    N3INT INTEGER,
    N4DEP INTEGER,
    N5ANG INTEGER,
    N6AGG INTEGER,
    N7FOB INTEGER,
    N8PAR INTEGER,
    N9PSY INTEGER,
    GSI INTEGER,
    PSDI INTEGER,
    PST_T INTEGER
);

-- The reliability r of each profile column (CODE: SOM, O-C, INT, DEP, ANG, FIE, FOB, PAR,
-- PSY, GSI, PST, PSDI), loaded with tolvane-admin import-reliability; none are delivered.
-- A database made before this table has no reliabilities until the import adds it
-- with the same statement (database/reliability.cpp).
CREATE TABLE RELIABILITY (
    CODE VARCHAR(4) NOT NULL PRIMARY KEY,
    R DOUBLE PRECISION NOT NULL
);

-- USERID holds a user name; PASSWORD an Argon2id string (97 characters) or a plain
-- value delivered with the file.
CREATE TABLE SEC (
    USERID VARCHAR(50) NOT NULL UNIQUE,
    PASSWORD VARCHAR(128)
);

-- IDNOW is the last person ID issued; the counter row starts at 0.
CREATE TABLE IDCOUNTER (
    IDNOW INTEGER NOT NULL
);

INSERT INTO IDCOUNTER (IDNOW) VALUES (0);

-- The access log: who saw, printed, exported, changed or deleted which person's data,
-- and when (LOGTIME in UTC as YYYY-MM-DD HH:MM:SS), whether the action succeeded
-- (SUCCEEDED 1 or 0) and which server role wrote the row (DBROLE; empty on a local
-- file). DETAIL never holds patient data. An SQLite file numbers the rows itself (ID is
-- its rowid); on a server a sequence numbers them and the rows are written only through
-- a function of the tables' owner, which the program makes beside these statements.
-- Rows are only ever inserted. The program adds these to an older database at
-- start-up with the same statements (database/accesslog.cpp).
CREATE TABLE ACCESSLOG (
    ID INTEGER NOT NULL PRIMARY KEY,
    LOGTIME VARCHAR(19) NOT NULL,
    HOST VARCHAR(64),
    USERID VARCHAR(50),
    ACTION VARCHAR(20) NOT NULL,
    PERSON_ID INTEGER,
    DETAIL VARCHAR(100),
    SUCCEEDED INTEGER,
    DBROLE VARCHAR(63)
);

CREATE INDEX ACCESSLOG_PERSON ON ACCESSLOG (PERSON_ID);
