/*
 * Checks the object that tells the page about its host at start, and the JSON text made from it.
 * bootObject merges the start state with facts about the application, and bootJson turns the
 * result into text or gives nothing when that can't be done.
 */
#include "shell/BootObject.hpp"

#include "shell/servers/ShellServer.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using json::Json;

namespace {

std::shared_ptr<ShellServer> team() {
    auto server = std::make_shared<ShellServer>();
    server->name = "Team";
    return server;
}

// Places without a value are present as null instead of being left out, so the page finds the same
// keys each time. The features are passed in unsorted on purpose.
TEST(BootObject, AbsentValuesAreNullAndTheFeaturesSorted) {
    BootFacts facts{
        "1.2.3", "45", "Desk", {"share", "signInInBrowser", "appleNotes", "setShareTarget"}, nullptr};
    const auto boot = bootObject(Bootstrap{}, facts);
    EXPECT_EQ(boot, (Json{{"version", "1.2.3"},
                          {"build", "45"},
                          {"debug", false},
                          {"desktop", {"appleNotes", "setShareTarget", "share", "signInInBrowser"}},
                          {"shell",
                           {{"mode", "unset"},
                            {"deviceName", "Desk"},
                            {"places", {{"current", nullptr}, {"background", false}, {"server", nullptr}}},
                            {"start", nullptr}}}}));
}

// The caller's describeServer decides what the page learns about a server.
TEST(BootObject, TheServerIsDescribedForThePage) {
    Bootstrap boot{"account", "acct:u1", true, "/notes", team()};
    BootFacts facts;
    facts.describeServer = [](const ShellServer& server) { return Json{{"name", server.name}}; };
    const auto made = bootObject(boot, facts);
    EXPECT_EQ(made["shell"]["places"],
              (Json{{"current", "acct:u1"}, {"background", true}, {"server", {{"name", "Team"}}}}));
    EXPECT_EQ(made["shell"]["start"], "/notes");
    EXPECT_EQ(made["shell"]["mode"], "account");
    // Without a description the server reads as null.
    EXPECT_EQ(bootObject(boot, BootFacts{})["shell"]["places"]["server"], nullptr);
}

TEST(BootObject, EverySolidusIsEscapedAndBadTextGivesNothing) {
    Bootstrap boot;
    boot.start = "/notes/a b";
    const auto text = bootJson(bootObject(boot, BootFacts{}));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("start":"\/notes\/a b")"), std::string::npos) << *text;
    // The text is compact: no space stands before a quote, and the one in "a b" is followed by a
    // letter.
    EXPECT_EQ(text->find(" \"", 0), std::string::npos);
    EXPECT_EQ(json::parse(*text)["shell"]["start"], "/notes/a b");
    // A lone 0xff byte is never valid UTF-8, so the value can't be written as JSON.
    EXPECT_EQ(bootJson(Json{{"bad", "\xff"}}), std::nullopt);
}

} // namespace
