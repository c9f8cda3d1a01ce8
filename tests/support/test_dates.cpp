// DoCheckIntDate, the version call and the library's C-linkage exports.
#include "support/ostrav_brennik_zadov.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

// Checks which YYYYMMDD integers DoCheckIntDate accepts, and that the library's calls can be found
// by their C names. Single dates cover the edges, such as 1900 and 2100 without a leap day and
// 2000 with one, and a count over whole years catches whatever the single dates miss.
TEST(SupportDates, AcceptsExactlyValidCalendarDates)
{
    struct Row {
        int32_t date;
        int accepted;
    };
    const Row rows[] = {
        {19000101, 1},
        {21001231, 1},
        {20000229, 1},
        {20240229, 1},
        {19991231, 1},
        {20230131, 1},
        {20230430, 1},
        {20231130, 1},
        {19960229, 1},
        {20230228, 1},
        {19000229, 0},
        {21000229, 0},
        {20230229, 0},
        {20230230, 0},
        {20230431, 0},
        {20230631, 0},
        {20230931, 0},
        {20231131, 0},
        {20230132, 0},
        {20230100, 0},
        {20230001, 0},
        {20231301, 0},
        {18991231, 0},
        {21010101, 0},
        {0, 0},
        {-20230101, 0},
        {99999999, 0},
        {2023101, 0},
        {202301011, 0},
        {INT32_MAX, 0},
        {INT32_MIN, 0},
        // Typed as DDMMYYYY and reordered: two-digit years and separators give nonsense.
        {24201203, 0},
        {2415031, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DoCheckIntDate(r.date) != 0, r.accepted != 0) << r.date;
    }
}

TEST(SupportDates, DaysPerYear)
{
    // Every month-and-day number of a year: exactly its calendar days are accepted.
    struct Row {
        int year;
        int days;
    };
    const Row rows[] = {{1900, 365}, {1904, 366}, {2000, 366}, {2023, 365},
                        {2024, 366}, {2100, 365}, {1899, 0},   {2101, 0}};
    for (const Row& r : rows) {
        int accepted = 0;
        // Tries each four-digit ending, so 2024 runs from 20240000 to 20249999. Endings such as
        // 0000 or 1301 must add nothing for the count to come to 366.
        for (int mmdd = 0; mmdd < 10000; mmdd++) {
            // The comparison adds exactly 1 for any nonzero return value.
            accepted += DoCheckIntDate(r.year * 10000 + mmdd) != 0;
        }
        EXPECT_EQ(accepted, r.days) << r.year;
    }
}

TEST(SupportExports, CallsAreExportedUnderTheirCNames)
{
    // A null name opens the running program itself, so dlsym also searches the libraries loaded
    // with it.
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    const char* names[] = {"DoDeCryptStr", "cDoDllVersion", "DoCheckIntDate", "CDoCheckResolution"};
    for (const char* name : names) {
        EXPECT_NE(dlsym(self, name), nullptr) << name;
    }
    EXPECT_EQ(dlsym(self, "CipherStreamByte"), nullptr) << "helpers stay inside";
    dlclose(self);
    EXPECT_GT(cDoDllVersion(), 0);
}
