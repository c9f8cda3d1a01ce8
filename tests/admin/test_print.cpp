// print: several persons in one run, one PDF file per person in a folder or all in one
// PDF file, chosen by ID and by the date of their result; a person that cannot be printed
// fails alone.
#include "tests/admin/admin_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

#include "database/accesslog.h"
#include "database/records.h"
#include "database/statement.h"

namespace
{

// Stores a completed result dated `date` (YYYY-MM-DD) and returns the person's ID.
int StorePerson(const char* name, const char* date)
{
    PersonRecord person = {};
    std::snprintf(person.NAME, sizeof person.NAME, "%s", name);
    person.SEX = 2;
    person.AGE = 40;
    ResultRecord result = {};
    result.answers[0] = '0';
    for (int i = 1; i <= 90; i++) {
        result.answers[i] = static_cast<char>('0' + i % 5);
    }
    result.questionNumber = 90;
    EXPECT_EQ(DoStoreNewResult(&person, &result, "on screen"), 1);
    const std::string sql = "UPDATE PASECDATA SET TESTDATE = '" + std::string(date) +
                            "' WHERE PERSONALDATA_ID = " + std::to_string(person.ID);
    EXPECT_TRUE(DoRunChange(sql.c_str(), nullptr, 0));
    return person.ID;
}

// The names of the files in `folder`, sorted.
std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(AdminTest, PrintWritesOnePdfPerPersonIntoAFolder)
{
    CreateDatabase();
    Connect();
    DoEnsureAccessLog("no log", "old log");
    const int early = StorePerson("Kari Nordmann", "2026-03-01");
    const int onDay = StorePerson("Ola Nordmann", "2026-03-05");
    const int later = StorePerson("Per Hansen", "2026-04-10");
    Disconnect();
    const std::string e = std::to_string(early), d = std::to_string(onDay),
                      l = std::to_string(later);
    // Each file shows its own person on its person page.
    const std::map<std::string, std::string> names = {
        {e + ".pdf", "Kari Nordmann"}, {d + ".pdf", "Ola Nordmann"}, {l + ".pdf", "Per Hansen"}};

    struct Case {
        std::vector<std::string> choice;
        std::vector<std::string> files;
        int exitCode;
    };
    const Case cases[] = {
        {{e, l}, {e + ".pdf", l + ".pdf"}, 0},
        {{"--since", "2026-03-05"}, {d + ".pdf", l + ".pdf"}, 0},
        {{"--since", "2026-04-11"}, {}, 0},
        // Named and dated both: each once; an unknown person fails alone.
        {{l, "999", "--since", "2026-03-05"}, {d + ".pdf", l + ".pdf"}, 1},
    };
    int folderNumber = 0;
    for (const Case& c : cases) {
        const std::string folder = dir + "/ut" + std::to_string(++folderNumber);
        std::filesystem::create_directory(folder);
        std::vector<std::string> args = {"print", "--db", dir, "--dir", folder, "--reports", "13"};
        args.insert(args.end(), c.choice.begin(), c.choice.end());
        AdminRun run = RunAdmin(args);
        const std::string shown = c.choice.at(0) + " " + c.choice.at(1);
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << ": " << run.err;
        EXPECT_EQ(FileNames(folder), c.files) << shown;
        for (const std::string& name : c.files) {
            const std::string path = folder + "/" + name;
            EXPECT_EQ(ReadWholeFile(path).rfind("%PDF-", 0), 0u) << path;
            struct stat st = {};
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
            EXPECT_NE(run.out.find(path + ": "), std::string::npos) << run.out;
            const ProgramRun text = RunProgram("/usr/bin/pdftotext", {"-l", "1", path, "-"});
            for (const auto& [file, person] : names) {
                EXPECT_EQ(text.out.find(person) != std::string::npos, file == name)
                    << path << " and " << person;
            }
        }
        EXPECT_EQ(run.err.find("999") != std::string::npos, c.exitCode == 1) << run.err;
    }

    // Every printed person has its own row; the unknown one has none.
    AdminRun log = RunAdmin({"log", "--db", dir});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    int printedRows = 0;
    for (const std::string& line : Lines(log.out)) {
        printedRows += line.find("\treport-printed\t") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.find("\t999\t"), std::string::npos) << line;
    }
    EXPECT_EQ(printedRows, 2 + 2 + 0 + 2);
}

// The report-printed rows of the access log: person ID and outcome, oldest first.
std::vector<std::pair<std::string, std::string>> PrintedRows(const std::string& dir)
{
    std::vector<std::pair<std::string, std::string>> rows;
    AdminRun log = RunAdmin({"log", "--db", dir});
    EXPECT_EQ(log.exitCode, 0) << log.err;
    for (const std::string& line : Lines(log.out)) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() > 7 && fields[4] == "report-printed") {
            rows.push_back({fields[5], fields[7]});
        }
    }
    return rows;
}

// With --pdf FILE, the persons go into the one file in the order chosen, each from a new
// page with its own page numbers from 1 and only its own name on its pages; an unknown
// person fails alone; a file that cannot be written fails all, with a failed row each.
TEST_F(AdminTest, PrintPutsSeveralPersonsIntoOnePdf)
{
    CreateDatabase();
    Connect();
    DoEnsureAccessLog("no log", "old log");
    const std::string kari = std::to_string(StorePerson("Kari Nordmann", "2026-03-01"));
    const std::string ola = std::to_string(StorePerson("Ola Nordmann", "2026-03-05"));
    const std::string per = std::to_string(StorePerson("Per Hansen", "2026-04-10"));
    Disconnect();
    const std::map<std::string, std::string> names = {
        {kari, "Kari Nordmann"}, {ola, "Ola Nordmann"}, {per, "Per Hansen"}};

    const std::string pdf = dir + "/alle.pdf";
    AdminRun run =
        RunAdmin({"print", "--db", dir, "--pdf", pdf, "--reports", "13", per, "999", kari});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("999"), std::string::npos) << run.err;
    struct stat st = {};
    ASSERT_EQ(stat(pdf.c_str(), &st), 0) << run.err;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One line per person with its pages, in the order printed.
    std::vector<std::pair<std::string, int>> parts;
    for (const std::string& line : Lines(run.out)) {
        const std::string prefix = pdf + ": person ";
        if (line.rfind(prefix, 0) == 0) {
            const size_t comma = line.find(',');
            parts.push_back({line.substr(prefix.size(), comma - prefix.size()),
                             std::atoi(line.c_str() + comma + 1)});
        }
    }
    ASSERT_EQ(parts.size(), 2u) << run.out;
    EXPECT_EQ(parts[0].first, per);
    EXPECT_EQ(parts[1].first, kari);
    EXPECT_NE(run.out.find("2 of 3 persons printed"), std::string::npos) << run.out;
    int page = 1;
    for (const auto& [id, pages] : parts) {
        EXPECT_GE(pages, 3) << id; // the person page, the profile, the critical items
        for (int own = 0; own < pages; ++own, ++page) {
            const std::string n = std::to_string(page);
            const ProgramRun text = RunProgram("/usr/bin/pdftotext", {"-f", n, "-l", n, pdf, "-"});
            for (const auto& [other, name] : names) {
                EXPECT_EQ(text.out.find(name) != std::string::npos, other == id)
                    << "page " << page << " and " << name;
            }
            const std::string number = "Side " + std::to_string(own);
            EXPECT_EQ(text.out.find(own == 0 ? "Side" : number) != std::string::npos, own > 0)
                << "page " << page << ": " << text.out;
        }
    }
    const ProgramRun info = RunProgram("/usr/bin/pdfinfo", {pdf});
    EXPECT_NE(info.out.find("Pages:"), std::string::npos);
    EXPECT_NE(info.out.find(" " + std::to_string(page - 1) + "\n"), std::string::npos) << info.out;
    EXPECT_EQ(PrintedRows(dir),
              (std::vector<std::pair<std::string, std::string>>{{per, "done"}, {kari, "done"}}));

    struct Failure {
        const char* what;
        std::vector<std::string> ids;
        std::vector<std::pair<std::string, std::string>> rows; // added by the run
    };
    // Where the file would go stands a folder, which is never replaced.
    const std::string taken = dir + "/opptatt.pdf";
    std::filesystem::create_directory(taken);
    const Failure failures[] = {
        {"no person known", {"998", "999"}, {}},
        {"the file cannot be written", {ola, "999", per}, {{ola, "failed"}, {per, "failed"}}},
    };
    for (const Failure& f : failures) {
        const std::string target = f.rows.empty() ? dir + "/ingen.pdf" : taken;
        std::vector<std::string> args = {"print", "--db", dir, "--pdf", target};
        args.insert(args.end(), f.ids.begin(), f.ids.end());
        const auto before = PrintedRows(dir);
        AdminRun failed = RunAdmin(args);
        EXPECT_EQ(failed.exitCode, 1) << f.what << ": " << failed.err;
        EXPECT_EQ(failed.out.find(": person "), std::string::npos) << f.what << ": " << failed.out;
        auto rows = PrintedRows(dir);
        rows.erase(rows.begin(), rows.begin() + (long)before.size());
        EXPECT_EQ(rows, f.rows) << f.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/ingen.pdf"));
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

// A folder that is missing is refused before anything is printed; a file that cannot
// be written fails with its failed row.
TEST_F(AdminTest, PrintIntoAFolderThatCannotTakeTheFilesFails)
{
    CreateDatabase();
    Connect();
    DoEnsureAccessLog("no log", "old log");
    const std::string id = std::to_string(StorePerson("Kari Nordmann", "2026-03-01"));
    Disconnect();

    AdminRun missing = RunAdmin({"print", "--db", dir, "--dir", dir + "/mangler", id});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("mangler"), std::string::npos) << missing.err;

    // Where the person's file would go stands a folder, which is never replaced.
    const std::string taken = dir + "/ut";
    std::filesystem::create_directories(taken + "/" + id + ".pdf");
    AdminRun refused = RunAdmin({"print", "--db", dir, "--dir", taken, id});
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_TRUE(std::filesystem::is_directory(taken + "/" + id + ".pdf"));
    AdminRun log = RunAdmin({"log", "--db", dir});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    EXPECT_NE(log.out.find("\treport-printed\t" + id + "\t"), std::string::npos) << log.out;
    EXPECT_NE(log.out.find("\tfailed\t"), std::string::npos) << log.out;
}

} // namespace
