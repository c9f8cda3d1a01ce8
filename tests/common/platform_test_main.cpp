// Test entry for tests that use the windowing layer: the application object first.
#include "platform/app.h"
#include "resources/identity.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    int rc = RUN_ALL_TESTS();
    PlatformExit();
    return rc;
}
