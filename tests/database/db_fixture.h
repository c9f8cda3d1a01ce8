// The fixture every database test runs on: a fresh database per test, made from the
// schema plus a few norm rows of its own, once per driver (an SQLite file in a
// temporary directory, and a database created on the PostgreSQL test server).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

enum class Driver { SQLite, PostgreSQL };

std::string DriverName(const testing::TestParamInfo<Driver>& info);

// Connect string for database `name` on the PostgreSQL test server.
std::string PgConnectString(const char* name);

// Runs `args` of the helper program in tests/database and returns its standard output;
// `status` receives its exit status.
std::string RunHelper(const std::vector<std::string>& args, int* status);

class DbTest : public testing::TestWithParam<Driver>
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Texts of the message boxes shown since the last call (or since SetUp).
    std::vector<std::string> TakeShown();
    // The first column of the first row of `sql` as an integer; -999 when no row.
    int QueryInt(const char* sql);
    // Runs `sql` as a change and expects it to succeed.
    void Exec(const char* sql);
    // Reconnects to the test database (a new connection, as another run would).
    void Reconnect();

    std::string dir_;     // temporary directory of this test
    std::string file_;    // SQLite: the database file
    std::string pgName_;  // PostgreSQL: the database name
    std::string connect_; // connect string of the test database
    size_t shownSeen_ = 0;
};

// Norm rows of the fixture, T-scores in column order N1SOM … PST_T.
// Women: key 0.00 → 41 … 52; key 0.02 → 60 … 71; key 2.39 (uncorrected) → 77 each.
// Men: key 0.00 → 21 … 32; key 2.38 → 55 each. PST rows: women 0 → 40, 5 → 45; men
// 0 → 30, 5 → 35. NORMER: 'Dansk Norm' women at 2.39 and 2.59.
void LoadFixtureNorms();

// Replaces the fixture norms with the synthetic sample norms delivered with the
// database (data/norms-sample.tsv), as the norm import stores them.
void LoadSampleNorms();
