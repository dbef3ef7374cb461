#include "shell/HostConfiguration.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Web views draw without compositing under Xvfb; GTK starts in the fixture, so that listing
// the tests needs no display.
int main(int argc, char** argv) {
    ::setenv(std::string(quorin::testHarnessSwitch).c_str(), "1", 1);
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
