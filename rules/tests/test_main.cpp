// Test entry of the rules: a private home folder, although the rules read no
// folder, so that no test program of the project can reach the real one.
#include "private_test_home.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    static const tamvoria::testing::PrivateTestHome home("tamvoria-core-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
