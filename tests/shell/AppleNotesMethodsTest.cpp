/*
 * Checks how the Apple Notes methods answer on a computer without Apple Notes: they are registered
 * and callable, yet access reads as unavailable and scans and reads fail with a fixed error. Each
 * call goes through a DesktopRouter and is run to its end on a manual loop, and the outcome is
 * then unwrapped as either an answer or an error.
 */
#include "shell/AppleNotesMethods.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "shell/DesktopAsks.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/shell/BridgeOutcomes.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

class AppleNotesMethods : public ::testing::Test {
  protected:
    // Registration fills the method table and also the feature set that the table was built on, so
    // features must be declared before methods.
    AppleNotesMethods() { registerDesktopMethods(methods, extras, asks); }

    // The router lives only for this call, so the call is run to its end before returning. State,
    // defaults and services belong to the fixture and carry over between calls.
    Outcome<Json> call(const std::string& method, const Json& options) {
        DesktopRouter router({BridgeContext{}, {}, methods, state, defaults, services});
        return runToEnd(loop, router.routeDesktopCall(method, options));
    }
    Json answer(const std::string& method, const Json& options = Json::object()) {
        return answerOf(call(method, options), method);
    }
    BridgeError failure(const std::string& method, const Json& options = Json::object()) {
        return failureOf(call(method, options), method);
    }

    ManualRunLoop loop;
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    std::vector<std::string> extras;
    DesktopAsks asks{loop};
};

// A method can be callable without its feature being listed: after registration the set holds
// commandDone and nothing else.
TEST_F(AppleNotesMethods, TheMethodsAnswerButThePageIsNotToldOfTheImport) {
    for (const auto* method : {"appleNotesAccess", "appleNotesScan", "appleNotesRead", "appleNotesSettings"})
        EXPECT_NE(methods.find(method), nullptr) << method;
    EXPECT_FALSE(features.contains("appleNotes"));
    EXPECT_EQ(features, (std::set<std::string>{"commandDone"}));
}

TEST_F(AppleNotesMethods, AccessIsUnavailableAndNothingIsAsked) {
    for (const auto& options : {Json::object(), Json{{"ask", true}}, Json{{"ask", "yes"}}})
        EXPECT_EQ(answer("appleNotesAccess", options), (Json{{"value", "unavailable"}})) << options.dump();
    EXPECT_EQ(answer("appleNotesSettings"), Json::object());
}

TEST_F(AppleNotesMethods, AScanFailsClearly) {
    EXPECT_EQ(failure("appleNotesScan"), BridgeError("unavailable", "Apple Notes isn't on this computer."));
}

TEST_F(AppleNotesMethods, AReadChecksItsIdsBeforeFailing) {
    const BridgeError between("invalid_argument", "Read between 1 and 100 notes at a time.");
    const BridgeError missing("unavailable", "Apple Notes isn't on this computer.");
    Json hundred = Json::array();
    for (int i = 0; i < 100; ++i)
        hundred.push_back("note-" + std::to_string(i));
    auto hundredAndOne = hundred;
    hundredAndOne.push_back("note-100");
    // This makes 101 entries, but the id of 301 characters is dropped before counting. The
    // remaining 100 are within the limit, so the read gets as far as the unavailable error. With
    // 101 short ids it doesn't.
    auto hundredAndALongOne = hundred;
    hundredAndALongOne.push_back(std::string(301, 'x'));
    const struct {
        Json options;
        BridgeError error;
    } cases[] = {
        {{{"ids", hundredAndOne}}, between},
        {{{"ids", hundredAndALongOne}}, missing},
        {{{"ids", hundred}}, missing},
        {{{"ids", Json::array({"one"})}}, missing},
        {{{"ids", Json::array({std::string(300, 'x')})}}, missing},
        {{{"ids", Json::array({std::string(301, 'x')})}}, between},
        {{{"ids", Json::array({1, true, nullptr})}}, between},
        {{{"ids", Json::array()}}, between},
        {{{"ids", "one"}}, between},
        {Json::object(), between},
    };
    // Ids that aren't strings are dropped as well, so [1, true, null] counts as zero ids, just
    // like an empty list, a plain string or no ids at all. The label is cut to 80 characters
    // because a hundred ids would flood the output.
    for (const auto& row : cases)
        EXPECT_EQ(failure("appleNotesRead", row.options), row.error) << row.options.dump().substr(0, 80);
}

} // namespace
