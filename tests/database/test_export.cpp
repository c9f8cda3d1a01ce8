// The export file on both drivers: the exact bytes of the header and the lines for
// chosen items, which results are written and in what order, texts that would break the
// columns, a norm table read once giving the same bytes and messages as one statement
// per lookup, the locale, and a database error part-way through the rows.
#include "db_fixture.h"
#include "tests/common/test_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/export_file.h"
#include "database/fault.h"
#include "database/norms.h"
#include "database/statement.h"
#include "instrument/scoring.h"
#include "platform/seam_script.h"

namespace
{

// An answer string: position 0 a filler, then `items` (padded with "9").
std::string Answers(const std::string& items)
{
    std::string a = "0" + items;
    a.resize(91, '9');
    return a;
}

// The first line in which two exports differ (empty when they are equal), so that a
// failure shows one line instead of two whole files.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::stringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = (bool)std::getline(sa, la), gb = (bool)std::getline(sb, lb);
        if (!ga && !gb) {
            return "";
        }
        if (ga != gb || la != lb) {
            return "line " + std::to_string(n) + ":\n  " + la + "\n  " + lb;
        }
    }
}

std::vector<int> Selected(std::initializer_list<int> items)
{
    std::vector<int> flags(kExportItemCount, 0);
    for (int item : items) {
        flags[item] = 1;
    }
    return flags;
}

class ExportTest : public DbTest
{
  protected:
    // Adds a person; the texts are bound as typed, `other` null stores NULL.
    void AddPerson(int id, const char* name, int sex, int age, const char* other = "annet")
    {
        char sql[1024];
        snprintf(sql, sizeof sql,
                 "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
                 "PASECDATA_COUNT, EXTRA2) VALUES (%d, ?, 'sz%d', %d, %d, 'Leder', '2024-03-05', "
                 "%s, 0, 1)",
                 id, id, sex, age, other != nullptr ? "?" : "NULL");
        const DbParam params[2] = {
            {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)name},
            {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)other},
        };
        ASSERT_TRUE(DoRunChange(sql, params, other != nullptr ? 2 : 1)) << sql;
    }
    void AddResult(int id, const std::string& answers, int mode = 9,
                   const char* date = "2024-03-06")
    {
        char sql[512];
        snprintf(sql, sizeof sql,
                 "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, "
                 "MODE) VALUES (%d, '%s', '%s', 90, %d)",
                 id, answers.c_str(), date, mode);
        Exec(sql);
    }
    // Exports into a new file and returns its bytes; with `logged` the export's
    // access-log row is written too.
    std::string Export(const std::vector<int>& selected, int normPath = kNormsReadOnce,
                       bool logged = false)
    {
        std::string path = dir_ + "/export-" + std::to_string(++exports_) + ".txt";
        HDURABLE file = DoOpenExportFile(path.c_str(), 1);
        EXPECT_NE(file, nullptr);
        if (file == nullptr) {
            return "";
        }
        ExportOutcome outcome = {-1, -1};
        EXPECT_EQ(
            DoWriteExportLines(GetDurableFileStream(file), selected.data(), normPath, &outcome), 1);
        const int closed = DoCloseExportFile(file, 1);
        EXPECT_EQ(closed, 1);
        if (logged) {
            DoLogExport(selected.data(), path.c_str(), nullptr, &outcome, closed);
        }
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "patient data for the user only";
        return ReadAll(path);
    }
    // Results spread over the whole range of scores: all answers 0 to all 4, unanswered
    // items, men, women and an unset sex.
    void AddSpreadResults(int count)
    {
        for (int r = 0; r < count; ++r) {
            std::string items;
            for (int i = 1; i <= 90; ++i) {
                const int level = r % 5;
                const int v = (i * 7 + r * 3) % 9 == 0 ? 9 : (i * 13 + r) % (level + 1);
                items += (char)('0' + v);
            }
            if (r % 17 == 0) {
                items = std::string(90, (char)('0' + r % 5));
            }
            AddPerson(r + 1, "Person", r % 3, 30 + r % 50);
            AddResult(r + 1, Answers(items));
        }
    }
    // Many OK answers for the message boxes of missing norm rows.
    void QueueAnswers(int n)
    {
        for (int i = 0; i < n; ++i) {
            ScriptMessageBox(IDOK);
        }
    }
    int exports_ = 0;
};

const char kAllHeader[] =
    "NID\tNAVN\tIDNO\tKJONN_1M2K\tALDER\tTESTL\tANNET\tDATO\t"
    "I01\tI02\tI03\tI04\tI05\tI06\tI07\tI08\tI09\tI10\tI11\tI12\tI13\tI14\tI15\tI16\tI17\tI18\t"
    "I19\tI20\tI21\tI22\tI23\tI24\tI25\tI26\tI27\tI28\tI29\tI30\tI31\tI32\tI33\tI34\tI35\tI36\t"
    "I37\tI38\tI39\tI40\tI41\tI42\tI43\tI44\tI45\tI46\tI47\tI48\tI49\tI50\tI51\tI52\tI53\tI54\t"
    "I55\tI56\tI57\tI58\tI59\tI60\tI61\tI62\tI63\tI64\tI65\tI66\tI67\tI68\tI69\tI70\tI71\tI72\t"
    "I73\tI74\tI75\tI76\tI77\tI78\tI79\tI80\tI81\tI82\tI83\tI84\tI85\tI86\tI87\tI88\tI89\tI90\t"
    "R_SOM\tR_O-C\tR_INT\tR_DEP\tR_ANG\tR_FIE\tR_FOB\tR_PAR\tR_PSY\tR_GSI\tR_PST\tR_PSDI\t"
    "T_SOM\tT_O-C\tT_INT\tT_DEP\tT_ANG\tT_FIE\tT_FOB\tT_PAR\tT_PSY\tT_GSI\tT_PST\tT_PSDI\t\r\n";

// Which results make lines and in what order: MODE 9 only, by person ID, one line per
// result; a person without a result or with an interrupted one makes none.
TEST_P(ExportTest, OnlyNameGivesOneLinePerCompletedResultByID)
{
    AddPerson(7, "Siv", 2, 30);
    AddPerson(3, "Åse Ærø", 1, 41);
    AddPerson(5, "Uten resultat", 1, 50);
    AddPerson(9, "Avbrutt", 2, 22);
    AddResult(7, Answers("0"));
    AddResult(3, Answers("1"));
    AddResult(7, Answers("2"));
    AddResult(9, Answers("3"), 4);
    EXPECT_EQ(Export(Selected({kExportName})),
              "NID\tNAVN\t\r\n3\tÅse Ærø\t\r\n7\tSiv\t\r\n7\tSiv\t\r\n");
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

TEST_P(ExportTest, NoCompletedResultGivesTheHeaderOnly)
{
    AddPerson(1, "Avbrutt", 2, 22);
    AddResult(1, Answers("3"), 3);
    EXPECT_EQ(Export(Selected({kExportSex, kExportTScores})),
              "NID\tKJONN_1M2K\tT_SOM\tT_O-C\tT_INT\tT_DEP\tT_ANG\tT_FIE\tT_FOB\tT_PAR\tT_PSY\t"
              "T_GSI\tT_PST\tT_PSDI\t\r\n");
}

// Every item: the background fields, the answers ("9" for unanswered), raw scores with
// two decimals (PST too) and the T-scores of the fixture's norms. All items answered 0
// give key 0.00 and PST 0: a woman takes 41 … 51 and PST 40, a man 21 … 31 and 30.
TEST_P(ExportTest, EveryItemWithKnownScores)
{
    AddPerson(1, "Kari", 2, 33, nullptr);
    AddPerson(2, "Ola", 1, 44);
    AddResult(1, Answers(std::string(90, '0')));
    AddResult(2, "9" + std::string(89, '0') + "9", 9, "2023-11-02");
    std::string line1 = "1\tKari\tsz1\t2\t33\tLeder\t\t2024-03-06\t";
    for (int i = 0; i < 90; ++i) {
        line1 += "0\t";
    }
    line1 += "0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t"
             "41\t42\t43\t44\t45\t46\t47\t48\t49\t50\t40\t51\t\r\n";
    std::string line2 = "2\tOla\tsz2\t1\t44\tLeder\tannet\t2023-11-02\t";
    for (int i = 1; i <= 90; ++i) {
        line2 += i == 90 ? "9\t" : "0\t";
    }
    line2 += "0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t"
             "21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t30\t31\t\r\n";
    std::vector<int> all(kExportItemCount, 1);
    EXPECT_EQ(Export(all), kAllHeader + line1 + line2);
    EXPECT_EQ(Export(all, kNormsPerStatement), kAllHeader + line1 + line2);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// A stored answer text shorter than the items (an old row) gives its answers and then
// empty fields to the 90th, and a missing test date is written as zeros: the line keeps
// its column count either way.
TEST_P(ExportTest, ShortAnswerTextAndMissingDateKeepTheColumns)
{
    AddPerson(1, "Kari", 2, 33);
    Exec("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, MODE) "
         "VALUES (1, '9401', NULL, 90, 9)");
    std::string line = "1\t0000-00-00\t4\t0\t1\t";
    for (int i = 4; i <= 90; ++i) {
        line += "\t";
    }
    const std::string file = Export(Selected({kExportTestDate, kExportAnswers}));
    EXPECT_EQ(file.substr(file.find("\r\n") + 2), line + "\r\n");
}

// The positions past the end of a short answer text are scored as answers 0, also when
// the block of rows before it held whole texts in the same places.
TEST_P(ExportTest, ShortAnswerTextScoresAsZerosAfterWholeTexts)
{
    const int blockAndOne = kExportFetchRows + 1;
    for (int id = 1; id <= blockAndOne; ++id) {
        AddPerson(id, "Kari", 2, 33);
        AddResult(id, id < blockAndOne ? Answers(std::string(90, '4')) : "9401");
    }
    const std::vector<int> scores = Selected({kExportRawScores, kExportTScores});
    const std::string shortText = Export(scores);
    Exec(("UPDATE PASECDATA SET ANSWERS = '" + Answers("401" + std::string(87, '0')) +
          "' WHERE PERSONALDATA_ID = " + std::to_string(blockAndOne))
             .c_str());
    const std::string zeros = Export(scores);
    EXPECT_EQ(FirstDifference(shortText, zeros), "");
    EXPECT_NE(shortText.find("\r\n1\t4.00\t"), std::string::npos);
}

// A tab, CR or LF typed into a text would shift every later column: each becomes a
// space, and the line keeps its column count.
TEST_P(ExportTest, TabsAndLineEndsInTextsBecomeSpaces)
{
    AddPerson(1, "Per\tPål", 1, 40, "a\r\nb");
    AddResult(1, Answers("1"));
    EXPECT_EQ(Export(Selected({kExportName, kExportOther, kExportAge})),
              "NID\tNAVN\tALDER\tANNET\t\r\n1\tPer Pål\t40\ta  b\t\r\n");
}

// The numbers do not follow the user's locale: a Norwegian desktop writes a decimal
// comma unless told otherwise.
TEST_P(ExportTest, NorwegianLocaleWritesTheSameBytes)
{
    AddPerson(1, "Kari", 2, 33);
    AddResult(1, Answers(std::string(90, '2')));
    std::vector<int> all(kExportItemCount, 1);
    QueueAnswers(200);
    const std::string inC = Export(all);
    ASSERT_NE(setlocale(LC_ALL, "nb_NO.UTF-8"), nullptr) << "locale nb_NO.UTF-8 is missing";
    char probe[16];
    snprintf(probe, sizeof probe, "%0.2f", 0.5);
    const std::string inNorwegian = Export(all);
    setlocale(LC_ALL, "C");
    EXPECT_STREQ(probe, "0,50") << "the locale really writes a comma";
    EXPECT_EQ(inNorwegian, inC);
    EXPECT_NE(inC.find("\t2.00\t2.00\t"), std::string::npos) << inC;
}

// A file that cannot be made: the message, and nothing made or removed. A pipe, a
// folder or a link (dangling or not) is not a file to replace.
TEST_P(ExportTest, FileThatCannotBeMadeShowsCode1829)
{
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("folder", (dir_ + "/link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.txt", (dir_ + "/dangling").c_str()), 0);
    for (const std::string& path : {dir_ + "/missing/export.txt", dir_ + "/pipe", dir_ + "/folder",
                                    dir_ + "/link", dir_ + "/dangling"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DoOpenExportFile(path.c_str(), 1), nullptr);
        EXPECT_EQ(TakeShown(), std::vector<std::string>{"Fel vid skrivning av fil (code 1829)"});
        EXPECT_EQ(ScriptedMessageBoxes().back().owner, nullptr);
    }
    struct stat st;
    ASSERT_EQ(lstat((dir_ + "/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat((dir_ + "/dangling").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(access((dir_ + "/nowhere.txt").c_str(), F_OK), -1);
}

// An existing file is replaced whole, with the user's permissions only.
TEST_P(ExportTest, ExistingFileIsReplaced)
{
    std::string path = dir_ + "/old.txt";
    {
        std::ofstream old(path);
        old << "old contents that are longer than the new file";
    }
    chmod(path.c_str(), 0666);
    HDURABLE file = DoOpenExportFile(path.c_str(), 1);
    ASSERT_NE(file, nullptr);
    std::vector<int> name = Selected({kExportName});
    EXPECT_EQ(ReadAll(path), "old contents that are longer than the new file");
    ASSERT_EQ(DoWriteExportLines(GetDurableFileStream(file), name.data(), kNormsReadOnce), 1);
    ASSERT_EQ(DoCloseExportFile(file, 1), 1);
    EXPECT_EQ(ReadAll(path), "NID\tNAVN\t\r\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A database error part-way through the rows, or a failing rows statement: one
// message, and the target as it was (absent, or the earlier export), nothing beside it.
// The log row counts the lines the file was handed and says the export failed; a whole
// export is logged as done with its lines.
TEST_P(ExportTest, DatabaseErrorLeavesTheTargetAsItWas)
{
    DoEnsureAccessLog("no log", "old log");
    // One whole block of rows and a few more: the second fetch fails after a block has
    // been written.
    const int count = kExportFetchRows + 3;
    for (int id = 1; id <= count; ++id) {
        AddPerson(id, "P", 2, 33);
        AddResult(id, Answers("1"));
    }
    const std::string earlier = dir_ + "/earlier.txt";
    {
        std::ofstream old(earlier);
        old << "the earlier export";
    }
    const std::vector<int> age = Selected({kExportAge});
    const struct {
        const char* what;
        int fetchFault;
        const char* statementFault;
    } cases[] = {{"second fetch", 2, nullptr},
                 {"rows statement", 0, "FROM PERSONALDATA, PASECDATA"}};
    for (const auto& c : cases) {
        for (const std::string& path : {dir_ + "/new.txt", earlier}) {
            SCOPED_TRACE(std::string(c.what) + " into " + path);
            HDURABLE file = DoOpenExportFile(path.c_str(), 1);
            ASSERT_NE(file, nullptr);
            if (c.fetchFault > 0) {
                DoSetDBFetchFault(c.fetchFault);
            } else {
                DoSetDBFault(0, c.statementFault);
            }
            ExportOutcome outcome = {-1, -1};
            EXPECT_EQ(DoWriteExportLines(GetDurableFileStream(file), age.data(), kNormsReadOnce,
                                         &outcome),
                      0);
            DoClearDBFault();
            const int closed = DoCloseExportFile(file, 0);
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(outcome.complete, 0);
            if (c.fetchFault > 0 && path != earlier) {
                DoLogExport(age.data(), path.c_str(), nullptr, &outcome, closed);
            }
            EXPECT_EQ(TakeShown().size(), 1u);
            EXPECT_EQ(ReadAll(path), path == earlier ? "the earlier export" : "");
            EXPECT_EQ(access((dir_ + "/new.txt").c_str(), F_OK), -1);
        }
    }
    EXPECT_EQ(RemoveDurableLeftovers(dir_.c_str()), 0);
    const std::string whole = Export(age, kNormsReadOnce, true);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), count + 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'export'"), 2);
    const std::string failed =
        "items 3; " + std::to_string(1 + kExportFetchRows) + " lines; new.txt";
    const std::string done = "items 3; " + std::to_string(count + 1) + " lines; export-1.txt";
    EXPECT_EQ(QueryInt(("SELECT COUNT(*) FROM ACCESSLOG WHERE SUCCEEDED = 0 AND DETAIL = '" +
                        failed + "'")
                           .c_str()),
              1);
    EXPECT_EQ(
        QueryInt(("SELECT COUNT(*) FROM ACCESSLOG WHERE SUCCEEDED = 1 AND DETAIL = '" + done + "'")
                     .c_str()),
        1);
}

} // namespace

// The norm table read once gives the bytes of one statement per lookup: on the sample
// norms after the start-up corrections (every key and count present) …
TEST_P(ExportTest, NormsReadOnceMatchPerStatementOnSampleNorms)
{
    LoadSampleNorms();
    DoFixNorms();
    AddSpreadResults(120);
    std::vector<int> all(kExportItemCount, 1);
    const std::string perStatement = Export(all, kNormsPerStatement);
    const std::string readOnce = Export(all, kNormsReadOnce);
    EXPECT_EQ(FirstDifference(readOnce, perStatement), "");
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
    // The sample norms give real T-scores, not the 0 of a missing row.
    EXPECT_EQ(perStatement.find("\t0\t\r\n"), std::string::npos);
}

// … and on a table with duplicate keys and counts, missing ones, a key stored a little
// off the grid, a group written in another case and NULL cells: the same rows found,
// the same T-scores and the same messages, in the same order.
TEST_P(ExportTest, NormsReadOnceMatchPerStatementOnAnIrregularTable)
{
    Exec("INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N2OBS, N3INT, N4DEP, "
         "N5ANG, N6AGG, N7FOB, N8PAR, N9PSY, GSI, PSDI, PST_T) VALUES "
         "('Norsk norm', 'Kvinder', 0.0, NULL, 91, 92, 93, 94, 95, 96, 97, 98, 99, 90, 89, 88)");
    Exec("INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N6AGG, GSI, PST_T) "
         "VALUES ('Norsk norm', 'Man', 0.06, 3, 70, 71, NULL, 72)");
    Exec("INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N2OBS, GSI, PST_T) "
         "VALUES ('Norsk norm', 'Kvinder', 0.0200001, 1, 80, 81, 82, 83)");
    Exec("INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N2OBS, GSI, PST_T) "
         "VALUES ('Norsk norm', 'man', 0.10, 2, 60, 61, 62, 63)");
    Exec("INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N2OBS, GSI, PST_T) "
         "VALUES ('Norsk norm', 'Kvinder', NULL, 5, 1, 2, 3, 99)");
    // The first of the duplicate rows changed, so a server may keep it elsewhere now.
    Exec("UPDATE NORMER_ZADOV SET N2OBS = 59 WHERE GRUPP = 'Kvinder' AND RAW = 0.02");
    // NULL cells in the rows a man answering 0 everywhere finds.
    Exec("UPDATE NORMER_ZADOV SET N2OBS = NULL, PST_T = NULL WHERE GRUPP = 'Man' AND RAW = 0.0");
    Exec("UPDATE NORMER_ZADOV SET N1SOM = NULL WHERE GRUPP = 'Man' AND PST_RAW = 0");
    AddSpreadResults(40);
    AddPerson(100, "Null", 1, 40);
    AddResult(100, Answers(std::string(90, '0')));
    QueueAnswers(4000);
    std::vector<int> all(kExportItemCount, 1);
    const std::string perStatement = Export(all, kNormsPerStatement);
    const std::vector<std::string> perStatementShown = TakeShown();
    const std::string readOnce = Export(all, kNormsReadOnce);
    const std::vector<std::string> readOnceShown = TakeShown();
    EXPECT_EQ(FirstDifference(readOnce, perStatement), "");
    EXPECT_EQ(readOnceShown, perStatementShown);
    EXPECT_GT(perStatementShown.size(), 100u) << "missing rows were looked up";
    const std::string nullCells = "\t21\t0\t23\t24\t25\t26\t27\t28\t29\t30\t30\t31\t\r\n";
    EXPECT_NE(readOnce.find("100\tNull\t"), std::string::npos);
    EXPECT_EQ(readOnce.substr(readOnce.size() - nullCells.size()), nullCells);
}

// The bulk read is one statement, however many results.
TEST_P(ExportTest, NormsReadOnceRunOneStatementForTheTable)
{
    AddSpreadResults(30);
    QueueAnswers(2000);
    DoResetDBCallCounts();
    std::vector<int> all(kExportItemCount, 1);
    Export(all, kNormsReadOnce);
    EXPECT_EQ(DoGetDBCallCounts().executes, 2);
}

// The raw scores' own formatting writes what "%0.2f" writes in the C locale: every
// number of hundredths a score can be, counts, and values that are no such number.
TEST(ExportFormat, TwoDecimalsAsPrintfWritesThem)
{
    // Halves and near-halves, three to nine digits before the point, the last numbers
    // before 10^9 and the first past it, negatives, tiny and huge values.
    std::vector<double> values = {
        0.0,      -0.0,     0.005,  0.015,    0.125,        1.005,   2.675,
        0.994999, 1e-7,     -1.25,  1e9,      1e12,         1e300,   0.5e-2,
        7.0 / 3,  123.456,  -1e-9,  90.0,     4.0049,       NAN,     INFINITY,
        99.995,   100.0,    999.99, 12345.67, 999999999.99, 1e9 - 1, std::nextafter(1e9, 0.0),
        -0.004,   -INFINITY};
    for (int k = 0; k <= 100000; ++k) {
        values.push_back(k / 100.0);
        values.push_back(RoundTwoDecimals(k / 997.0));
    }
    for (double v : values) {
        char expected[64], got[64];
        snprintf(expected, sizeof expected, "%0.2f", v);
        const size_t n = DoFormatTwoDecimals(v, got, sizeof got);
        ASSERT_STREQ(got, expected) << v;
        ASSERT_EQ(n, strlen(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ExportTest, testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         DriverName);
