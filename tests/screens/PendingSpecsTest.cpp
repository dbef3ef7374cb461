/*
 * Fixes the JSON form of a set of records, commands and views. The plain tests encode and decode
 * records directly against literal JSON, where an absent field, a null and a value each mean
 * something different. The last fixture sends the same specs through a client to a fake engine: a
 * canned answer is registered under the command or view name, the request runs, and settle must
 * come before the typed result or failure is read.
 */
#include "screens/PendingSpecs.hpp"

#include "tests/engine/FakeEngine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorin {
namespace {

using contract::Json;
using pending::TaskPatchArgs;
using Priority = TaskPatchArgs::Priority;

// Sets nothing but the id, so the result encodes to the id alone until a test changes a field.
TaskPatchArgs patchOf(std::string id) {
    TaskPatchArgs args;
    args.id = std::move(id);
    return args;
}

// Fills the four fields a block needs and leaves the optional ones unset, so they stay out of the
// encoded JSON.
pending::ChangeDiffBlock blockOf(std::string id, std::string change, std::string t, std::string x) {
    pending::ChangeDiffBlock block;
    block.id = std::move(id);
    block.change = std::move(change);
    block.t = std::move(t);
    block.x = std::move(x);
    return block;
}

template <class T> Json encoded(const T& value) {
    return contract::toJSON(value);
}
// Lets a test state its input as wire text; a missing required field or a wrong type comes out as
// contract::DecodeError.
template <class T> T decoded(const char* text) {
    return contract::decode<T>(text);
}

// change is applied to a fresh patch for t1, and wire is the exact JSON expected from it, so a
// stray extra key fails the row as surely as a missing one.
struct PatchCase {
    const char* name;
    std::function<void(TaskPatchArgs&)> change;
    Json wire;
};

// One table serves both ways: each row's record encodes to its JSON and that JSON decodes back
// to the record.
TEST(PendingSpecsTest, TaskPatchesWriteAndReadEachFieldThreeWays) {
    // The false and none rows matter because such values look empty yet must be written; only an
    // untouched field may be left out. The reminder's half millisecond fails if the number is
    // rounded to an integer on the way.
    const std::vector<PatchCase> cases = {
        {"initial", [](TaskPatchArgs&) {}, Json{{"id", "t1"}}},
        {"checked false", [](TaskPatchArgs& a) { a.checked = false; },
         Json{{"id", "t1"}, {"checked", false}}},
        {"canceled", [](TaskPatchArgs& a) { a.canceled = true; }, Json{{"id", "t1"}, {"canceled", true}}},
        {"priority none", [](TaskPatchArgs& a) { a.priority = Priority::none; },
         Json{{"id", "t1"}, {"priority", "none"}}},
        {"priority high", [](TaskPatchArgs& a) { a.priority = Priority::high; },
         Json{{"id", "t1"}, {"priority", "high"}}},
        {"due date set",
         [](TaskPatchArgs& a) { a.dueDate = pending::PatchField<std::string>::set("2025-03-09"); },
         Json{{"id", "t1"}, {"dueDate", "2025-03-09"}}},
        {"due date clear", [](TaskPatchArgs& a) { a.dueDate = pending::PatchField<std::string>::clear(); },
         Json{{"id", "t1"}, {"dueDate", nullptr}}},
        {"due time set", [](TaskPatchArgs& a) { a.dueTime = pending::PatchField<std::string>::set("09:30"); },
         Json{{"id", "t1"}, {"dueTime", "09:30"}}},
        {"due time clear", [](TaskPatchArgs& a) { a.dueTime = pending::PatchField<std::string>::clear(); },
         Json{{"id", "t1"}, {"dueTime", nullptr}}},
        {"assignee set", [](TaskPatchArgs& a) { a.assigneeId = pending::PatchField<std::string>::set("u2"); },
         Json{{"id", "t1"}, {"assigneeId", "u2"}}},
        {"assignee clear", [](TaskPatchArgs& a) { a.assigneeId = pending::PatchField<std::string>::clear(); },
         Json{{"id", "t1"}, {"assigneeId", nullptr}}},
        {"reminder set",
         [](TaskPatchArgs& a) { a.reminderAt = pending::PatchField<double>::set(1741500000000.5); },
         Json{{"id", "t1"}, {"reminderAt", 1741500000000.5}}},
        {"reminder clear", [](TaskPatchArgs& a) { a.reminderAt = pending::PatchField<double>::clear(); },
         Json{{"id", "t1"}, {"reminderAt", nullptr}}},
    };
    for (const auto& each : cases) {
        // Built anew for each row, so one row's change can't leak into the next row's JSON.
        auto args = patchOf("t1");
        each.change(args);
        EXPECT_EQ(encoded(args), each.wire) << each.name;
        EXPECT_EQ(contract::fromJSON<TaskPatchArgs>(each.wire), args) << each.name;
    }
}

TEST(PendingSpecsTest, TaskPatchesReadNullFlagsAsAbsentAndRefuseWrongTypes) {
    // null has two meanings here: for the patch field dueDate it is an order to clear, while for
    // checked and priority it reads the same as a missing key. The patch fields not named at all
    // read as keep.
    const auto read = decoded<TaskPatchArgs>(R"({"id":"t1","dueDate":null,"checked":null,"priority":null})");
    EXPECT_TRUE(read.dueDate.isClear());
    EXPECT_TRUE(read.dueTime.isKeep());
    EXPECT_TRUE(read.assigneeId.isKeep());
    EXPECT_TRUE(read.reminderAt.isKeep());
    EXPECT_EQ(read.checked, std::nullopt);
    EXPECT_EQ(read.priority, std::nullopt);
    // Covers a missing id, a null id, wrong types, an unknown priority and an array in place of
    // the object. Each must be refused as a whole rather than read as a patch with the bad field
    // dropped.
    for (const char* wrong : {R"({"dueDate":"x"})", R"({"id":null})", R"({"id":"t","dueDate":3})",
                              R"({"id":"t","reminderAt":"soon"})", R"({"id":"t","priority":"urgent"})",
                              R"({"id":"t","checked":"yes"})", R"([])"})
        EXPECT_THROW(decoded<TaskPatchArgs>(wrong), contract::DecodeError) << wrong;
    // JSON has no way to write infinity, so encoding must throw instead of sending something else.
    auto endless = patchOf("t1");
    endless.reminderAt = pending::PatchField<double>::set(std::numeric_limits<double>::infinity());
    EXPECT_THROW(encoded(endless), contract::EncodeError);
}

TEST(PendingSpecsTest, KeepAndClearMakeDifferentPatches) {
    auto kept = patchOf("t1");
    auto cleared = patchOf("t1");
    cleared.dueTime = pending::PatchField<std::string>::clear();
    EXPECT_NE(kept, cleared);
    // The hash has to tell keep from clear as equality does, or two patches with different effects
    // would share one hash.
    const auto hash = [](const TaskPatchArgs& args) {
        contract::Hasher hasher;
        pending::hashInto(hasher, args);
        return hasher.finalize();
    };
    EXPECT_NE(hash(kept), hash(cleared));
    // A patch read from the wire must hash like the same patch built in code, so null has to
    // decode to exactly the cleared state.
    EXPECT_EQ(hash(cleared), hash(decoded<TaskPatchArgs>(R"({"id":"t1","dueTime":null})")));
}

TEST(PendingSpecsTest, RecordsLeaveOutAbsentFieldsAndNeedTheirRequiredOnes) {
    EXPECT_EQ(encoded(blockOf("b1", "added", "todo", "Buy milk")),
              (Json{{"id", "b1"}, {"change", "added"}, {"t", "todo"}, {"x", "Buy milk"}}));
    const auto block = decoded<pending::ChangeDiffBlock>(
        R"({"id":"b","change":"changed","t":"heading1","x":"New","l":2,"c":true,"before":"Old","who":null,"at":5})");
    EXPECT_EQ(block.l, 2);
    EXPECT_EQ(block.c, true);
    EXPECT_EQ(block.before, "Old");
    EXPECT_EQ(block.who, std::nullopt);
    // truncated is the key absent here; a value without it is refused, not given a default.
    EXPECT_THROW(decoded<pending::ChangeDiffValue>(R"({"id":"c","title":"T","blocks":[]})"),
                 contract::DecodeError);
    // The x key is missing, and a block can't be read without it.
    EXPECT_THROW(decoded<pending::ChangeDiffBlock>(R"({"id":"b","change":"added","t":"todo"})"),
                 contract::DecodeError);
    EXPECT_EQ(encoded(pending::AiGenerateArgs{"note", "Plan a trip", std::nullopt}),
              (Json{{"kind", "note"}, {"instruction", "Plan a trip"}}));
    EXPECT_EQ(encoded(pending::AiSaveDraftArgs{"template", "T", "Body", "s1"}),
              (Json{{"kind", "template"}, {"title", "T"}, {"text", "Body"}, {"space", "s1"}}));
    EXPECT_EQ(encoded(pending::AiSaveDraftArgs{"note", "T", "Body", std::nullopt}),
              (Json{{"kind", "note"}, {"title", "T"}, {"text", "Body"}}));
    // An empty list is still written as [], unlike an unset optional, whose key disappears.
    EXPECT_EQ(encoded(pending::FolderLocksValue{true, "full", {}}),
              (Json{{"canLock", true}, {"level", "full"}, {"locked", Json::array()}}));
    EXPECT_EQ(encoded(pending::FolderLockArgs{"f1", false}), (Json{{"id", "f1"}, {"locked", false}}));
    EXPECT_EQ(encoded(PendingN10Commands::inviteDecline("i1", "page").args),
              (Json{{"inviteId", "i1"}, {"kind", "page"}}));
}

TEST(PendingSpecsTest, SpecsCarryTheirWireNames) {
    // These strings are what goes out in a request's name, so changing one changes the protocol
    // even though the code still compiles.
    EXPECT_EQ(PendingN7Views::FolderLocks::name, "folders.locks");
    EXPECT_EQ(PendingN7Views::ChangeDiff::name, "changes.diff");
    EXPECT_EQ(PendingN7Commands::FolderLock::name, "folder.lock");
    EXPECT_EQ(PendingN7Commands::AiGenerate::name, "ai.generate");
    EXPECT_EQ(PendingN7Commands::AiSaveDraft::name, "ai.saveDraft");
    EXPECT_EQ(PendingN10Commands::TaskPatch::name, "task.update");
    EXPECT_EQ(PendingN10Commands::InviteDecline::name, "invite.decline");
    // Checked at compile time: a spec that stops meeting the concept breaks the build, not a test
    // run.
    static_assert(contract::EngineViewSpec<PendingN7Views::FolderLocks>);
    static_assert(contract::EngineViewSpec<PendingN7Views::ChangeDiff>);
    static_assert(contract::EngineCommandSpec<PendingN7Commands::AiGenerate>);
    static_assert(contract::EngineCommandSpec<PendingN10Commands::TaskPatch>);
}

// Brings the client to its ready state in the constructor, so a test can register answers and send
// at once.
class PendingRequestsTest : public testing::EngineClientTest {
  protected:
    PendingRequestsTest() { startReady(); }
    // Parses up front, so malformed text fails here and not inside a request. The stored function
    // ignores the arguments and gives the same value each time; call it before sending the request
    // it answers.
    void answer(const std::string& name, const char* json) {
        const auto value = contract::fromJSON<contract::JSONValue>(contract::parseJSON(json));
        engine.answers[name] = [value](const contract::JSONValue&) { return value; };
    }
};

TEST_F(PendingRequestsTest, TheClientSendsAndReadsThemLikeCatalogEntries) {
    answer("task.update", R"({"ok":true})");
    auto args = patchOf("t1");
    args.checked = false;
    args.dueDate = pending::PatchField<std::string>::clear();
    const auto sent = run(client->command(PendingN10Commands::taskPatch(args)));
    settle();
    ASSERT_TRUE(sent->value.has_value());
    // Takes the newest command sent, so this check has to come before the test sends another one.
    const auto request = engine.sentOfKind("command").back();
    EXPECT_EQ(request["name"]->string(), "task.update");
    EXPECT_EQ(contract::toJSON(*request["args"]),
              (Json{{"id", "t1"}, {"checked", false}, {"dueDate", nullptr}}));

    // extra is a key the record doesn't know; the answer must still decode, which lets an engine
    // add fields without breaking the client.
    answer("changes.diff", R"({"id":"c1","title":"Plan","truncated":true,"extra":1,
        "blocks":[{"id":"b1","change":"removed","t":"bulleted","x":"Old line","who":"Ana"}]})");
    const auto diff = run(client->query(PendingN7Views::ChangeDiff({"c1"})));
    settle();
    ASSERT_TRUE(diff->value.has_value());
    EXPECT_EQ(diff->value->title, "Plan");
    EXPECT_TRUE(diff->value->truncated);
    ASSERT_EQ(diff->value->blocks.size(), 1u);
    EXPECT_EQ(diff->value->blocks[0].who, "Ana");

    // The title alone is not enough for this command's result. The decoding error must arrive as a
    // failure inside the result, not as an exception thrown at the caller.
    answer("ai.generate", R"({"title":"Trip"})");
    const auto generated =
        run(client->command(PendingN7Commands::AiGenerate({"note", "Plan", std::nullopt})));
    settle();
    EXPECT_EQ(testing::failureOf(*generated).kind(), EngineFailure::Case::decoding);
}

} // namespace
} // namespace quorin
