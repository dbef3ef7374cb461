// Reply envelopes read straight from their text: members in any order, the value's fault
// counting only when "ok" is true, and text that is no JSON failing whatever else is wrong.
#include "engine/OutgoingMessage.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

namespace {

// "value <code>", "engine <code>" or "decoding <detail>".
std::string outcome(const std::string& reply) {
    try {
        return "value " + readReply<contract::EngineError>(reply, "query x").code;
    } catch (const EngineFailure& failure) {
        if (failure.kind() == EngineFailure::Case::decoding) return "decoding " + *failure.text();
        if (failure.kind() == EngineFailure::Case::engine) return "engine " + failure.engineError()->code;
        return "other " + failure.code();
    }
}

} // namespace

TEST(ReplyReading, EnvelopesInAnyOrderAndTheirFaults) {
    struct Case {
        const char* reply;
        const char* outcome;
    };
    const Case cases[] = {
        {R"({"id":"r1","ok":true,"value":{"code":"c","message":"m"}})", "value c"},
        {R"({"value":{"code":"c","message":"m"},"ok":true,"id":"r1"})", "value c"},
        {R"({"id":"r1","ok":true,"value":{"code":"a","message":"m"},"value":{"code":"b","message":"m"}})",
         "value b"},
        {R"({"id":"r1","ok":true,"value":5,"value":{"code":"b","message":"m"}})", "value b"},
        // A faulty value counts only when the reply is ok.
        {R"({"id":"r1","value":5,"ok":false,"error":{"code":"boom","message":"m"}})", "engine boom"},
        {R"({"id":"r1","ok":true,"value":{"code":5,"message":"m"}})",
         "decoding query x: code: expected a string"},
        {R"({"id":"r1","ok":true,"value":{"message":"m"}})", "decoding query x: code: missing"},
        // A bare ok of a result that needs fields is the engine's failure.
        {R"({"id":"r1","ok":true,"value":null})", "engine failed"},
        {R"({"id":"r1","ok":true})", "engine failed"},
        {R"({"ok":true,"value":{"code":"c","message":"m"}})", "decoding query x: id: missing"},
        {R"({"id":"r1","ok":"yes","value":{"code":"c","message":"m"}})",
         "decoding query x: ok: expected a boolean"},
        {R"({"id":"r1","ok":true,"error":{"code":1},"value":{"code":5}})",
         "decoding query x: error.code: expected a string"},
        {R"([1])", "decoding query x: expected an object"},
        {R"("r1")", "decoding query x: expected an object"},
        // Text that is no JSON, after a fault or in a value that is not even read.
        {R"({"id":"r1","ok":true,"value":{"code":5,"message":[1,,2]}})", "decoding query x: not valid JSON"},
        {R"({"id":"r1","ok":false,"value":{"code":5,"x":tru},"error":{"code":"boom","message":"m"}})",
         "decoding query x: not valid JSON"},
        {R"({"id":"r1","ok":true,"value":{"code":"c","message":"m"}} {})",
         "decoding query x: not valid JSON"},
        {"", "decoding query x: not valid JSON"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.reply), c.outcome) << c.reply;
}
