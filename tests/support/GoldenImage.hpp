#pragma once
// Checks a picture against a golden PNG in the test folder's fixtures/. Run the tests with
// QUORIN_UPDATE_GOLDENS=1 in the environment to write the pictures as the new goldens instead
// (then look at them before committing).
#include "ui/PictureCompare.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorin::ui::testing {

// Per channel, 0-255: room for blur and antialiasing to round differently between builds.
inline constexpr int goldenTolerance = 3;

inline ::testing::AssertionResult matchesGolden(const Picture& picture, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(QUORIN_TEST_FIXTURES) / (name + ".png");
    const char* update = std::getenv("QUORIN_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        picture.writePng(path);
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    if (!std::filesystem::exists(path))
        return ::testing::AssertionFailure() << "no golden " << path << "; run with QUORIN_UPDATE_GOLDENS=1";
    const PictureDifference difference = comparePictures(picture, Picture::readPng(path), goldenTolerance);
    if (difference.matches()) return ::testing::AssertionSuccess();
    if (!difference.sameSize)
        return ::testing::AssertionFailure() << name << ": size differs from the golden";
    return ::testing::AssertionFailure()
           << name << ": " << difference.differingPixels << " pixels differ, by up to "
           << difference.largestChannelDifference;
}

} // namespace quorin::ui::testing
