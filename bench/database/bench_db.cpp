// The benchmarks' database.
#include "bench_db.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "database/connection.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "instrument/normkey.h"
#include "platform/seam_script.h"
#include "tests/common/schema_database.h"
#include "tests/common/temp_dir.h"

// Fills NORMER_ZADOV for both groups with two kinds of row: one per key of kNormKeys holding the
// eleven scale scores, and one per PST count holding only PST_T. It opens no transaction itself,
// so the caller must hold one around it.
void BenchAddNorms()
{
    const char* groups[] = {"Man", "Kvinder"};
    char sql[512];
    for (const char* group : groups) {
        for (int i = 0; i < kNormKeyCount; ++i) {
            // Scores rise by one for every three keys: at i = 7, i / 3 is 2, so N1SOM is 32 and
            // PSDI is 42. RAW is written with two decimals and looked up by equality, so a lookup
            // key needs the same rounding to find its row.
            snprintf(sql, sizeof sql,
                     "INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, N1SOM, N2OBS, N3INT, "
                     "N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, N9PSY, GSI, PSDI) VALUES ('Norsk norm', "
                     "'%s', %.2f, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d)",
                     group, kNormKeys[i], 30 + i / 3, 31 + i / 3, 32 + i / 3, 33 + i / 3,
                     34 + i / 3, 35 + i / 3, 36 + i / 3, 37 + i / 3, 38 + i / 3, 39 + i / 3,
                     40 + i / 3);
            if (!DoRunChange(sql, nullptr, 0)) {
                exit(1);
            }
        }
        for (int pst = 0; pst <= 90; ++pst) {
            snprintf(sql, sizeof sql,
                     "INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, PST_RAW, PST_T) VALUES ('Norsk "
                     "norm', '%s', %d, %d)",
                     group, pst, 30 + pst / 3);
            if (!DoRunChange(sql, nullptr, 0)) {
                exit(1);
            }
        }
    }
}

static std::string MakeStartDir()
{
    const std::string dir = MakeTempDir("tolvane-bench");
    if (dir.empty() || !MakeSchemaDatabase(dir) || !DoBeginTransaction()) {
        fprintf(stderr, "cannot create the benchmark database\n");
        exit(1);
    }
    // Runs on the connection that MakeSchemaDatabase leaves open.
    BenchAddNorms();
    if (!DoEndTransaction(1)) {
        exit(1);
    }
    // Callers get only the directory and must open the database themselves.
    DoDisconnectDB();
    return dir;
}

static void RemoveStartDir()
{
    RemoveTree(BenchStartDir());
}

const std::string& BenchStartDir()
{
    static const std::string dir = MakeStartDir();
    // Registered after dir is built, so at exit the handler runs before the string is destroyed;
    // the other order would hand RemoveStartDir a dead string.
    static const int removedAtExit = atexit(RemoveStartDir);
    (void)removedAtExit;
    return dir;
}

void BenchLookupTexts(double key, int pst, char texts[12][512])
{
    static const char select[] = "SELECT N1SOM, N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, "
                                 "N9PSY, GSI, PSDI, PST_T FROM NORMER_ZADOV WHERE ";
    for (int i = 0; i < 11; ++i) {
        memset(texts[i], 0, 512);
        // A key of 0.5 gives RAW=0.500000. The eleven texts are identical, since the select reads
        // every column anyway.
        snprintf(texts[i], 512, "%sGRUPP='Kvinder' AND RAW=%f", select, key);
    }
    memset(texts[11], 0, 512);
    snprintf(texts[11], 512, "%sPST_RAW=%d AND GRUPP='Kvinder'", select, pst);
}

// Stores `count` completed results of persons of both sexes, with answers that vary
// from result to result, in one transaction.
void BenchAddResults(long count)
{
    if (!DoBeginTransaction()) {
        exit(1);
    }
    for (long r = 1; r <= count; ++r) {
        int32_t id = (int32_t)r;
        // Odd r gives sex 2, even r sex 1; ages run from 18 to 77.
        int32_t sex = 1 + (int32_t)(r % 2);
        int32_t age = 18 + (int32_t)(r % 60);
        char name[64];
        snprintf(name, sizeof name, "Person %ld", r);
        const DbParam person[] = {
            {SQL_C_SLONG, SQL_INTEGER, 0, &id},
            {SQL_C_CHAR, SQL_VARCHAR, 50, name},
            {SQL_C_SLONG, SQL_INTEGER, 0, &sex},
            {SQL_C_SLONG, SQL_INTEGER, 0, &age},
        };
        char answers[92];
        answers[0] = '9';
        for (int i = 1; i <= 90; ++i) {
            // v runs from 0 to 10: up to 4 it is the digit itself, 5 to 9 wrap to 0 to 4, and 10
            // becomes '9'. For r = 1, item 1 gives 10 and so '9', item 2 gives 6 and so '1'.
            // ServerAddResults in the export benchmark repeats this rule in SQL and compares the
            // exported bytes, so change both together.
            const long v = (i * 7 + r * 3) % 11;
            answers[i] = (char)(v > 4 ? (v == 10 ? '9' : '0' + v % 5) : '0' + v);
        }
        answers[91] = '\0';
        const DbParam result[] = {
            {SQL_C_SLONG, SQL_INTEGER, 0, &id},
            {SQL_C_CHAR, SQL_VARCHAR, 91, answers},
        };
        // The person goes in first because the result row refers to its ID; a failure there skips
        // the second insert.
        if (!DoRunChange("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, "
                         "OTHER, PASECDATA_COUNT, EXTRA2) VALUES (?, ?, 'SZ', ?, ?, 'Leder', "
                         "'2024-03-05', 'annet', 0, 1)",
                         person, 4) ||
            !DoRunChange("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, "
                         "QUESTIONNUMBER, MODE) VALUES (?, ?, '2024-03-05', 90, 9)",
                         result, 2)) {
            exit(1);
        }
    }
    if (!DoEndTransaction(1)) {
        exit(1);
    }
}
