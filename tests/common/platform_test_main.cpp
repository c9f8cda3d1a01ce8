// Test entry for tests that use the windowing layer: the environment, then the
// application object.
#include "platform/app.h"

#include <gtest/gtest.h>

#include "tests/common/test_environment.h"

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    if (!PlatformInit(&argc, argv)) {
        return 1;
    }
    int rc = RUN_ALL_TESTS();
    PlatformExit();
    return rc;
}
