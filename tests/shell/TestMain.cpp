#include "shell/HostConfiguration.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The test harness switch is set before anything reads the environment, so that no code
// under test mistakes the test program for the application (it would write login items).
int main(int argc, char** argv) {
    ::setenv(std::string(quorin::testHarnessSwitch).c_str(), "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
