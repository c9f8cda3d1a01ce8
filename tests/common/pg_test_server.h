// The PostgreSQL test server that scripts/test starts and names in the environment.
// Under scripts/test (which also exports TOLVANE_TEST_REQUIRE_PG=1) a test that needs
// the server fails when it is not set; a developer running one test program by hand
// without a server gets the test skipped, and the output says why.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

inline bool PgTestServerIsSet()
{
    const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
    const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
    const char* user = std::getenv("TOLVANE_TEST_PG_USER");
    return host != nullptr && host[0] != '\0' && port != nullptr && port[0] != '\0' &&
           user != nullptr && user[0] != '\0';
}

inline bool PgTestServerIsRequired()
{
    const char* required = std::getenv("TOLVANE_TEST_REQUIRE_PG");
    return required != nullptr && required[0] == '1';
}

// Ends the calling test (or SetUp) when there is no server: a failure when the server
// is required, else a skip that names the reason.
#define NEED_PG_TEST_SERVER()                                                                      \
    do {                                                                                           \
        if (!PgTestServerIsSet()) {                                                                \
            if (PgTestServerIsRequired()) {                                                        \
                GTEST_FAIL() << "no PostgreSQL test server, and TOLVANE_TEST_REQUIRE_PG=1";        \
            }                                                                                      \
            GTEST_SKIP() << "SKIPPED: no PostgreSQL test server (scripts/test starts one)";        \
        }                                                                                          \
    } while (0)
