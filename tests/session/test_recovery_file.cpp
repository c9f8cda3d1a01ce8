// The recovery file on its own: what it holds, and the folders it lives in, which
// are the user's only whatever state they were found in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "session/recovery.h"

namespace
{

class RecoveryFile : public testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvane-recovery.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        person = {};
        std::strcpy(person.NAME, "Kari\rNordmann");
        std::strcpy(person.SZID, "12\t34");
        std::strcpy(person.TESTLEADER, "Leder\\");
        std::strcpy(person.OTHER, "to\nlinjer");
        person.SEX = 2;
        person.AGE = 40;
        result = {};
        std::memset(result.answers, '9', 91);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
    }

    static unsigned Mode(const std::string& path)
    {
        struct stat st = {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    std::string dir;
    PersonRecord person;
    ResultRecord result;
};

// Every control character a person can type stays on its own line's value: a CR
// typed into a field is escaped like a line feed or a tab.
TEST_F(RecoveryFile, TypedControlCharactersAreEscaped)
{
    char path[512];
    ASSERT_EQ(DoWriteRecoveryFile(&person, &result, path, sizeof path), 1);
    EXPECT_EQ(Mode(path), 0600u);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    EXPECT_EQ(all.find('\r'), std::string::npos);
    EXPECT_NE(all.find("NAME\tKari\\rNordmann\n"), std::string::npos) << all;
    EXPECT_NE(all.find("SZID\t12\\t34\n"), std::string::npos) << all;
    EXPECT_NE(all.find("TESTLEADER\tLeder\\\\\n"), std::string::npos) << all;
    EXPECT_NE(all.find("OTHER\tto\\nlinjer\n"), std::string::npos) << all;
}

// Folders found with loose permissions are tightened before a file goes in; a folder
// that is a link, or a file in the folder's place, gets no recovery file.
TEST_F(RecoveryFile, FoldersAreTheUsersOnly)
{
    const std::string ours = dir + "/data/TOLVANE";
    const std::string folder = ours + "/recovery";
    std::filesystem::create_directories(folder);
    chmod(ours.c_str(), 0777);
    chmod(folder.c_str(), 0755);
    char path[512];
    ASSERT_EQ(DoWriteRecoveryFile(&person, &result, path, sizeof path), 1);
    EXPECT_EQ(Mode(ours), 0700u);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(std::string(path).rfind(folder + "/", 0), 0u) << path;

    std::filesystem::remove_all(folder);
    const std::string elsewhere = dir + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
    EXPECT_EQ(DoWriteRecoveryFile(&person, &result, path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    std::filesystem::remove(folder);
    std::ofstream(folder) << "not a folder";
    EXPECT_EQ(DoWriteRecoveryFile(&person, &result, path, sizeof path), 0);
}

} // namespace
