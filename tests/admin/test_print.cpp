// print: several persons in one run, one PDF file per person in a folder, chosen by ID
// and by the date of their result; a person that cannot be printed fails alone.
#include "tests/admin/admin_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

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
