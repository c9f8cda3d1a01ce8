// import-norms: a faulty file is refused whole, naming line and column; a valid one
// replaces the table.
#include "tests/admin/admin_run.h"

#include <functional>

#include "database/norms.h"

namespace
{

// The sample as lines; `Find` gives the index of the first line that starts with `prefix`.
struct NormLines {
    // Without their line ends; Text puts them back.
    std::vector<std::string> lines;

    size_t Find(const std::string& prefix) const
    {
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i].compare(0, prefix.size(), prefix) == 0) {
                return i;
            }
        }
        ADD_FAILURE() << "no line " << prefix;
        return 0;
    }
    // Keeps empty fields, also one after the last tab, so that the field numbers stay the same in
    // rows where RAW or the count is empty.
    static std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            // In the last field `tab` is npos and the length is far too large; substr then stops
            // at the end of the line.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) {
                return fields;
            }
            start = tab + 1;
        }
    }
    // `field` is not checked against the number of fields, so the line must have it.
    std::string Get(size_t i, int field) const
    {
        return Fields(lines[i])[field];
    }
    // Replaces field `field` (0-based) of line `i`.
    void Set(size_t i, int field, const std::string& value)
    {
        std::vector<std::string> fields = Fields(lines[i]);
        fields[field] = value;
        lines[i].clear();
        for (size_t f = 0; f < fields.size(); f++) {
            lines[i] += (f ? "\t" : "") + fields[f];
        }
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }
};

// Each call builds a new copy, so one case's fault does not carry over into the next.
NormLines Sample()
{
    return NormLines{Lines(SampleNormsText())};
}

// What identifies the stored table: the number of rows and the sum of all T-scores.
std::vector<int> Fingerprint(std::vector<std::vector<int>> rows)
{
    return rows.empty() ? std::vector<int>{} : rows[0];
}
// All twelve T columns go into one sum, so a single changed T-score changes the second number and
// a lost or added row the first.
const char kFingerprintSql[] =
    "SELECT COUNT(*), SUM(N1SOM + N2OBS + N3INT + N4DEP + N5ANG + N6AGG + N7FOB + N8PAR + "
    "N9PSY + GSI + PSDI + PST_T) FROM NORMER_ZADOV";

// The case that spoils the lines also returns the text to look for, so the expected line number
// follows from the place it changed and is not written down by hand.
struct FaultCase {
    const char* what;
    // Spoils the sample; returns the 1-based line and the column the message must name.
    std::function<std::string(NormLines*)> spoil;
};

std::string At(size_t index, const char* column)
{
    return "line " + std::to_string(index + 1) + ", column " + column + ":";
}

const FaultCase kFaultCases[] = {
    {"a key twice",
     [](NormLines* n) {
         size_t i = n->Find("Norsk norm\tMan\t0.06\t");
         // Field 2 is RAW. The men then have 0.02 twice, and the message must name the row changed
         // here.
         n->Set(i, 2, "0.02");
         return At(i, "RAW");
     }},
    {"a count missing",
     [](NormLines* n) {
         n->lines.erase(n->lines.begin() + n->Find("Norsk norm\tKvinder\t\t17\t"));
         // A missing row has no line of its own, so the message names the last line of the file.
         // The size is taken after the erase, as the file is one line shorter by then.
         return At(n->lines.size() - 1, "PST_RAW") + " no row for count 17 of Kvinder";
     }},
    {"a T-score that is no whole number",
     [](NormLines* n) {
         size_t i = n->Find("Norsk norm\tMan\t1.02\t");
         // Fields 0 to 3 are the norm group, the sex group, RAW and the count; the T-scores start
         // at 4 with SOM, so 7 is N4DEP.
         n->Set(i, 7, "61.5");
         return At(i, "N4DEP");
     }},
    {"an unknown sex group",
     [](NormLines* n) {
         size_t i = n->Find("Norsk norm\tKvinder\t\t40\t");
         n->Set(i, 1, "Men");
         return At(i, "GRUPP");
     }},
    {"an unknown norm group",
     [](NormLines* n) {
         size_t i = n->Find("Norsk norm\tMan\t3.98\t");
         n->Set(i, 0, "Dansk Norm");
         return At(i, "Normgrupp");
     }},
    {"a raw score that is no key",
     [](NormLines* n) {
         size_t i = n->Find("Norsk norm\tMan\t0.06\t");
         // Well formed as a number, but not one of the table's raw scores, although 0.02 and 0.06
         // are.
         n->Set(i, 2, "0.04");
         return At(i, "RAW");
     }},
    {"a row with a field too few",
     [](NormLines* n) {
         size_t i = n->Find("Norsk norm\tMan\t\t5\t");
         // Cuts off the last tab and what follows. The row has 4 + 12 = 16 fields, so 15 are left
         // and the message gives the missing one by its number, 16.
         n->lines[i].erase(n->lines[i].rfind('\t'));
         return At(i, "16");
     }},
};

TEST_F(AdminTest, ImportNormsRefusesAFaultyFileWholeAndNamesLineAndColumn)
{
    CreateDatabase();
    Connect();
    // The norms of the new database, which each refused file must leave as they are.
    std::vector<int> stored = Fingerprint(Query(kFingerprintSql, 2));
    Disconnect();
    for (const FaultCase& c : kFaultCases) {
        NormLines lines = Sample();
        // Must run before Text, since it changes the lines that are written to the file.
        std::string where = c.spoil(&lines);
        std::string file = dir + "/norms.tsv";
        WriteWholeFile(file, lines.Text());
        AdminRun run = RunAdmin({"import-norms", "--db", db, file});
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(Lines(run.err).size(), 1u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(where), std::string::npos) << c.what << ": " << run.err;
        Connect();
        EXPECT_EQ(Fingerprint(Query(kFingerprintSql, 2)), stored) << c.what;
        Disconnect();
    }
}

TEST_F(AdminTest, ImportNormsReplacesTheTableWithAValidFile)
{
    CreateDatabase();
    // Every men's SOM T-score one higher, the columns in another order, CR LF line ends,
    // a byte-order mark and no comments.
    NormLines lines = Sample();
    for (size_t i = 0; i < lines.lines.size(); i++) {
        // Only men's rows with a RAW value are raised. The rows for a count have an empty RAW and
        // stay as they were, which the last check relies on.
        if (lines.lines[i][0] != '#' && lines.Get(i, 1) == "Man" && !lines.Get(i, 2).empty()) {
            lines.Set(i, 4, std::to_string(std::stoi(lines.Get(i, 4)) + 1));
        }
    }
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lines.lines) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t firstTab = line.find('\t');
        // Moves the first field to the end of each row, the header's too, so the import can get
        // the columns right only by their names.
        text += line.substr(firstTab + 1) + "\t" + line.substr(0, firstTab) + "\r\n";
    }
    std::string file = dir + "/licensed.tsv";
    WriteWholeFile(file, text);
    AdminRun run = RunAdmin({"import-norms", "--db", dir, file});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Connect();
    // Still 386 rows: had the file been added to the old table, there would be 772.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
    NormRow man, woman, pst;
    // A row is looked up by raw score or by count, with -9 in the place of the one not used; 1 is
    // men and 2 is women. In `t`, 0 is SOM and 11 is the T-score for the count.
    ASSERT_EQ(DoReadNorm(0.0, -9, 1, &man), 1);
    ASSERT_EQ(DoReadNorm(0.0, -9, 2, &woman), 1);
    ASSERT_EQ(DoReadNorm(-9.0, 0, 1, &pst), 1);
    EXPECT_EQ(man.t[0], 37);   // 36 in the sample
    EXPECT_EQ(woman.t[0], 35); // unchanged
    EXPECT_EQ(pst.t[11], 31);  // PST rows unchanged
}

} // namespace
