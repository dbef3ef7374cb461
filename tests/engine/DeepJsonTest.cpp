// Deeply nested JSON from the engine page: read up to the depth bound, refused beyond it, never a
// crash of the reader or of the walkers behind it.
#include "tests/support/DeepJson.hpp"
#include "engine/EngineLog.hpp"
#include "engine/InboundItem.hpp"
#include "engine/contract/ContractTypes.hpp"
#include "platform/Json.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using contract::JSONValue;
using quorin::testing::depthsAroundTheBound;
using quorin::testing::nestedText;
using quorin::testing::nestedValue;

namespace {

// The value is encoded again with toJSON before the comparison, so the depths within the bound
// exercise the encoder's walk as well as the reader.
TEST(DeepJson, AnyValueIsReadUpToTheBound) {
    for (const auto depth : depthsAroundTheBound) {
        if (depth <= json::maxDepth) {
            const auto value = contract::decode<JSONValue>(nestedText(depth));
            EXPECT_EQ(contract::toJSON(value), nestedValue(depth)) << depth;
            continue;
        }
        try {
            contract::decode<JSONValue>(nestedText(depth));
            // ADD_FAILURE does not end the test, so a depth that is wrongly read is reported and
            // the loop goes on to the next.
            ADD_FAILURE() << depth << " was read";
        } catch (const contract::DecodeError& error) {
            EXPECT_STREQ(error.what(), "not valid JSON") << depth;
        }
    }
}

// Starting from a built value leaves the text reader out, so fromJSON has to hold the bound
// itself. The differing reason, "nested too deeply" and not "not valid JSON", shows which of the
// two refused.
TEST(DeepJson, AValueBuiltTooDeepIsRefusedByItsDecoder) {
    for (const auto depth : depthsAroundTheBound) {
        const auto value = nestedValue(depth);
        if (depth <= json::maxDepth) {
            EXPECT_EQ(contract::toJSON(contract::fromJSON<JSONValue>(value)), value) << depth;
            continue;
        }
        try {
            contract::fromJSON<JSONValue>(value);
            ADD_FAILURE() << depth << " was decoded";
        } catch (const contract::DecodeError& error) {
            EXPECT_EQ(error.reason, "nested too deeply") << depth;
        }
    }
}

// Subtracting the two outer levels puts the whole batch at exactly the depth under test: for depth
// 10 the data nests 8.
TEST(DeepJson, ABatchNestedBeyondTheBoundFailsWhole) {
    SubscriptionDecoders decoders;
    for (const auto depth : depthsAroundTheBound) {
        // The batch and its event take two levels.
        const auto batch = R"([{"kind":"event","name":"brand.new","data":)" + nestedText(depth - 2) + "}]";
        if (depth <= json::maxDepth) {
            const auto items = decodeBatch(batch, decoders, engineBridgeLog());
            // This must stop the test on a wrong count, because items[0] is read next.
            ASSERT_EQ(items.size(), 1u) << depth;
            const auto& event = std::get<contract::EngineEvent>(items[0]);
            EXPECT_EQ(contract::toJSON(std::get<contract::UnknownEvent>(event.payload()).data),
                      nestedValue(depth - 2))
                << depth;
        } else {
            // One event that is too deep fails the call as a whole; the batch does not come back
            // with that event left out.
            EXPECT_THROW(decodeBatch(batch, decoders, engineBridgeLog()), BatchDecodeError) << depth;
        }
    }
}

} // namespace
