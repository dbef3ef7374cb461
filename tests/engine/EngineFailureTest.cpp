// The engine client's failures: codes, bridge codes, messages, retry hints and equality.
#include "engine/EngineFailure.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using contract::BridgeErrorCode;
using contract::EngineError;

namespace {

// Only the code varies, so differences between these failures in bridge code or retry hint come
// from the code alone.
EngineFailure engineError(std::string code) {
    return EngineFailure::engine(EngineError{.code = std::move(code), .message = "Nope.", .data = {}});
}

// One row of the table below. The bridge code is empty where the failure's code has no counterpart
// in BridgeErrorCode.
struct FailureCase {
    const char* name;
    EngineFailure failure;
    const char* code;
    std::optional<BridgeErrorCode> bridge;
    const char* message;
    bool retryable;
};

} // namespace

TEST(EngineFailure, EachCaseHasItsCodeMessageAndRetryHint) {
    // For failures reported by the engine, the code decides the rest: engine_not_ready and
    // page_gone may be retried, read_only may not, and the unlisted wrong_secret has no bridge
    // code and no retry. The texts given to timeout, decoding and transport do not appear in their
    // messages.
    const FailureCase cases[] = {
        {"engine", engineError("read_only"), "read_only", BridgeErrorCode::readOnly, "Nope.", false},
        {"engineNotReady", engineError("engine_not_ready"), "engine_not_ready",
         BridgeErrorCode::engineNotReady, "Nope.", true},
        {"enginePageGone", engineError("page_gone"), "page_gone", BridgeErrorCode::pageGone, "Nope.", true},
        {"engineUnlisted", engineError("wrong_secret"), "wrong_secret", std::nullopt, "Nope.", false},
        {"placeMismatch", engineError("place_mismatch"), "place_mismatch", BridgeErrorCode::placeMismatch,
         "Nope.", false},
        {"timeout", EngineFailure::timeout("command note.star"), "timeout", std::nullopt,
         "Quorin is taking too long to answer. Try again.", true},
        {"protocolMismatch", EngineFailure::protocolMismatch(1, 2), "protocol_mismatch",
         BridgeErrorCode::protocolMismatch,
         "This build of Quorin doesn't match its notes engine. Rebuild the app.", false},
        {"decoding", EngineFailure::decoding("query home: value: missing"), "decoding", std::nullopt,
         "Something went wrong. Try again.", false},
        {"transport", EngineFailure::transport("The web view went away"), "transport", std::nullopt,
         "Something went wrong. Try again.", false},
        {"notReady", EngineFailure::notReady(), "engine_not_ready", BridgeErrorCode::engineNotReady,
         "Quorin is still starting.", true},
        {"pageGone", EngineFailure::pageGone(), "page_gone", BridgeErrorCode::pageGone,
         "Quorin is reloading.", true},
        {"cancelled", EngineFailure::cancelled(), "cancelled", std::nullopt, "Cancelled.", false},
    };
    for (const auto& c : cases) {
        // Adds the case name to any failed check, as all cases share the same lines.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.failure.code(), c.code);
        EXPECT_EQ(c.failure.bridgeCode(), c.bridge);
        EXPECT_EQ(c.failure.message(), c.message);
        EXPECT_EQ(c.failure.isRetryable(), c.retryable);
        // For example "cancelled: Cancelled.", the code and the message joined by a colon.
        EXPECT_EQ(c.failure.description(), std::string(c.code) + ": " + c.message);
        EXPECT_STREQ(c.failure.what(), c.failure.description().c_str());
    }
}

TEST(EngineFailure, DescriptionsLeaveThePayloadTextsOut) {
    auto failure = EngineFailure::timeout("query secret-label");
    EXPECT_EQ(failure.description(), "timeout: Quorin is taking too long to answer. Try again.");
    // The payload remains available through text(), so a caller has to ask for it on purpose.
    EXPECT_EQ(*failure.text(), "query secret-label");
}

TEST(EngineFailure, EqualityComparesCaseAndPayload) {
    EXPECT_NE(EngineFailure::timeout("a"), EngineFailure::timeout("b"));
    EXPECT_EQ(EngineFailure::timeout("a"), EngineFailure::timeout("a"));
    // The same text in a different case is a different failure.
    EXPECT_NE(EngineFailure::decoding("a"), EngineFailure::transport("a"));
    EXPECT_EQ(EngineFailure::pageGone(), EngineFailure::pageGone());
    // Both report the code engine_not_ready, yet one was made by the client and the other carries
    // an engine error. Equality looks at the case, not at the code.
    EXPECT_NE(EngineFailure::notReady(), engineError("engine_not_ready"));
    EXPECT_NE(EngineFailure::protocolMismatch(1, 2), EngineFailure::protocolMismatch(1, 3));

    EngineError noData{.code = "c", .message = "m", .data = {}};
    EngineError emptyData = noData;
    // Creates an empty map, which is not the same as having no data. The three errors differ only
    // in data: none, empty, and one entry.
    emptyData.data.emplace();
    EngineError withData = noData;
    withData.data = std::map<std::string, contract::JSONValue>{{"k", contract::JSONValue(1.0)}};
    EXPECT_NE(EngineFailure::engine(noData), EngineFailure::engine(emptyData));
    EXPECT_NE(EngineFailure::engine(emptyData), EngineFailure::engine(withData));
    EXPECT_EQ(EngineFailure::engine(withData), EngineFailure::engine(withData));
}

// Catching by reference to std::exception shows that callers unaware of EngineFailure can still
// handle it, and that what() gives the full description through the base class.
TEST(EngineFailure, IsThrownAndCaughtAsAnException) {
    try {
        throw EngineFailure::cancelled();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "cancelled: Cancelled.");
    }
}
