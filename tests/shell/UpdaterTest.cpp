/*
 * Checks the two things the updater exposes here: the title of its item, which is absent, and the
 * feed address it derives from an optional base. A single table covers both accepted and refused
 * bases.
 */
#include "shell/Updater.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(Updater, StaysOffAndHidesItsItem) {
    EXPECT_EQ(Updater::itemTitle(), std::nullopt);
}

TEST(Updater, FeedAddressesAreSecureOrLocal) {
    // An accepted base loses its trailing slashes before /mac/appcast.xml is added, so "beta//"
    // gives "beta/mac/appcast.xml". Outside https the host decides: localhost passes in any letter
    // case, even with ftp.
    const struct {
        std::optional<std::string> base;
        std::optional<std::string> feed;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"https://updates.example.org", "https://updates.example.org/mac/appcast.xml"},
        {"https://updates.example.org/", "https://updates.example.org/mac/appcast.xml"},
        {"https://updates.example.org/beta//", "https://updates.example.org/beta/mac/appcast.xml"},
        {"http://updates.example.org", std::nullopt},
        {"http://localhost:8080", "http://localhost:8080/mac/appcast.xml"},
        {"http://LocalHost/feed/", "http://LocalHost/feed/mac/appcast.xml"},
        {"ftp://localhost", "ftp://localhost/mac/appcast.xml"},
        {"file:///tmp/feed", std::nullopt},
        {"not a url", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Updater::feedURLString(row.base), row.feed) << row.base.value_or("(unset)");
}

} // namespace
