// Pushed batches: item by item decoding, what fails alone and what fails the batch, log lines
// that never carry value text, and the pipeline's one flush per burst.
#include "engine/EngineLog.hpp"
#include "engine/InboundItem.hpp"
#include "engine/InboundPipeline.hpp"
#include "tests/engine/SettleLoop.hpp"
#include "tests/support/LogCapture.hpp"

#include "platform/WorkQueue.hpp"
#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using contract::SyncStatusValue;

namespace {

// Feeds JSON text to decodeBatch and to an InboundPipeline, and checks the items, log lines and
// errors that come out. The decoder table knows one subscription, "v1", read as a trash summary;
// "v9" serves as one without a decoder. An element that can't be decoded is logged and dropped
// while its neighbours stay, whereas text that is no JSON throws BatchDecodeError. The Pipeline
// fixture pushes batches without waiting, then settles the queue and the loop before it counts
// flushes.
SubscriptionDecoders decoders() {
    SubscriptionDecoders all;
    all.bySub.emplace("v1", PayloadDecoder::value<contract::TrashSummaryValue>());
    return all;
}

std::vector<InboundItem> decode(const std::string& batch) {
    return decodeBatch(batch, decoders(), engineBridgeLog());
}

// Whatever is neither an update nor an event reads as "ignored", so an alternative added to
// InboundItem would pass under that word until it gets a line here.
const char* kindOf(const InboundItem& item) {
    if (std::holds_alternative<UpdateItem>(item)) return "update";
    if (std::holds_alternative<contract::EngineEvent>(item)) return "event";
    return "ignored";
}

std::vector<std::string> kinds(const std::vector<InboundItem>& items) {
    std::vector<std::string> all;
    for (const auto& item : items)
        all.emplace_back(kindOf(item));
    return all;
}

} // namespace

TEST(InboundBatch, DecodesItemsByKindAndSkipsBadElements) {
    struct Case {
        const char* batch;
        std::vector<std::string> kinds;
        // Lines logged for the whole batch. An ignored item adds none, which tells it apart from
        // an item that failed.
        std::size_t logged;
    };
    // A bare object counts as a batch of one. In the third row 7, "x" and null each cost one log
    // line, and the items around them survive. An update without rev fails even for the unknown
    // "v9", but once rev is there a bad "v9" value passes unread, as no decoder exists for it; the
    // same value under "v1" fails. Kinds are matched by case, so "Update" is ignored like "reply".
    // The bare "odd" event decodes, the bare note.tools one doesn't.
    const Case cases[] = {
        {"[]", {}, 0},
        {R"({"kind":"update","sub":"v1","rev":1,"value":{"total":1,"deletable":0}})", {"update"}, 0},
        {R"([{"kind":"update","sub":"v1","rev":1},7,"x",null,{"kind":"event","name":"odd"}])",
         {"update", "event"},
         3},
        {R"([{"kind":"update","sub":"v1","rev":1},{"kind":"update","sub":"v1"},{"kind":"reply"}])",
         {"update", "ignored"},
         1},
        {R"([{"kind":"update","sub":"v9"}])", {}, 1},
        {R"([{"kind":"update","sub":"v9","rev":2,"value":"not a summary"}])", {"ignored"}, 0},
        {R"([{"kind":"update","sub":"v1","rev":2,"value":"not a summary"}])", {}, 1},
        {R"([{"kind":"event","name":"note.tools"}])", {}, 1},
        {R"([{"kind":"Update","sub":"v1","rev":1}])", {"ignored"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        // A new capture for each case, so that the count starts from zero.
        quorin::testing::LogCapture log;
        EXPECT_EQ(kinds(decode(c.batch)), c.kinds);
        EXPECT_EQ(log.messages().size(), c.logged);
    }
}

TEST(InboundBatch, ReadsUpdateFields) {
    // The two literals join into one batch of two items. The first carries a value and an error
    // together, and neither displaces the other.
    auto items = decode(
        R"([{"kind":"update","sub":"v1","rev":4,"value":{"total":3,"deletable":1},"error":{"code":"failed","message":"m"}},)"
        R"({"kind":"update","sub":"v1","rev":5,"stale":true,"diff":{"total":1}}])");
    ASSERT_EQ(items.size(), 2u);
    const auto& first = std::get<UpdateItem>(items[0]);
    EXPECT_EQ(first.rev, 4);
    EXPECT_FALSE(first.stale);
    EXPECT_EQ(first.payload->valueAs<contract::TrashSummaryValue>()->total, 3);
    EXPECT_EQ(first.payload->diffAs<contract::TrashSummaryValue>(), nullptr);
    EXPECT_EQ(first.error->code, "failed");
    const auto& second = std::get<UpdateItem>(items[1]);
    EXPECT_TRUE(second.stale);
    EXPECT_FALSE(second.payload) << "a value decoder never reads the diff";

    auto unknown = decode(R"([{"kind":"event","name":"brand.new"}])");
    const auto& event = std::get<contract::EngineEvent>(unknown[0]);
    EXPECT_EQ(event.kind(), contract::EngineEvent::Case::unknown);
    // The event came without data, which reads as JSON null and not as a failure.
    EXPECT_TRUE(std::get<contract::UnknownEvent>(event.payload()).data.isNull());
}

TEST(InboundBatch, WholeBatchFailures) {
    // Being valid JSON isn't enough: a string, an empty object and a bare update without rev fail
    // as a whole too. Inside an array that same update would only be logged and dropped. A bare
    // item must also start at the first character, as the second text differs from an accepted one
    // only by its leading space.
    for (const char* batch :
         {"", " {\"kind\":\"update\",\"sub\":\"v1\",\"rev\":1}", "{\"kind\":\"update\",\"sub\":\"v1\"}",
          "{\"kind\":\"update\"", "\"text\"", "{}"}) {
        SCOPED_TRACE(batch);
        EXPECT_THROW(decode(batch), BatchDecodeError);
    }
}

// Decoding into items already held appends after them, also when the batch is read a second
// time for a payload before its kind; a batch that fails leaves them as they were.
TEST(InboundBatch, BatchesAppendToHeldItemsAndAFailingOneLeavesThem) {
    std::vector<InboundItem> items;
    decodeBatch(R"([{"kind":"update","sub":"v1","rev":1,"value":{"total":1,"deletable":0}}])", decoders(),
                engineBridgeLog(), items);
    decodeBatch(R"([{"kind":"update","sub":"v1","rev":2,"value":{"total":2,"deletable":0}},)"
                R"({"value":{"total":3,"deletable":0},"sub":"v1","rev":3,"kind":"update"}])",
                decoders(), engineBridgeLog(), items);
    // The first two texts open with a good update of total 4 before the fault comes. If items
    // already decoded weren't taken back on failure, a 4 or a 5 would follow 1, 2, 3 in the totals
    // below.
    for (const char* failing :
         {R"([{"kind":"update","sub":"v1","rev":4,"value":{"total":4,"deletable":0}},]])",
          R"([{"kind":"update","sub":"v1","rev":4,"value":{"total":4,"deletable":0},)"
          R"("kind":"update","value":{"total":5,"deletable":0}}, tru])",
          "{}"}) {
        SCOPED_TRACE(failing);
        EXPECT_THROW(decodeBatch(failing, decoders(), engineBridgeLog(), items), BatchDecodeError);
    }
    std::vector<std::int64_t> totals;
    // std::get throws on anything but an update, so a stray ignored item fails the test as well.
    for (const auto& item : items)
        totals.push_back(std::get<UpdateItem>(item).payload->valueAs<contract::TrashSummaryValue>()->total);
    EXPECT_EQ(totals, (std::vector<std::int64_t>{1, 2, 3}));
}

// An item's members come in any order, so its payload may come before the kind and the
// subscription that say how to read it; the last of duplicate keys counts.
TEST(InboundBatch, MembersInAnyOrderAndDuplicateKeys) {
    struct Case {
        const char* batch;
        std::int64_t total; // of the one update's value
    };
    // In the third row "bad" could not be decoded as a summary, but the later value replaces it
    // before that matters. In the last row the second "kind" turns an event into an update, so the
    // value is read after all.
    const Case cases[] = {
        {R"([{"value":{"total":2,"deletable":1},"rev":3,"sub":"v1","kind":"update"}])", 2},
        {R"([{"kind":"update","sub":"v1","rev":1,"value":{"total":1,"deletable":0},"value":{"total":4,"deletable":0}}])",
         4},
        {R"([{"kind":"update","sub":"v1","rev":1,"value":"bad","value":{"total":5,"deletable":0}}])", 5},
        {R"([{"kind":"event","sub":"v1","kind":"update","rev":1,"value":{"total":6,"deletable":0}}])", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        auto items = decode(c.batch);
        ASSERT_EQ(items.size(), 1u);
        const auto* value = std::get<UpdateItem>(items[0]).payload->valueAs<contract::TrashSummaryValue>();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->total, c.total);
    }

    auto events = decode(R"([{"data":{"a":[1,2]},"name":"odd","kind":"event"}])");
    ASSERT_EQ(events.size(), 1u);
    const auto& event = std::get<contract::EngineEvent>(events[0]);
    // Must stop the test here on a mismatch, as the std::get below would throw for another event
    // case.
    ASSERT_EQ(event.kind(), contract::EngineEvent::Case::unknown);
    EXPECT_EQ(contract::dumpJSON(contract::toJSON(std::get<contract::UnknownEvent>(event.payload()).data)),
              R"({"a":[1,2]})");
}

// What a batch decodes to, in words: each item's kind with its value's total, then the lines
// logged.
std::vector<std::string> outcome(const std::string& batch) {
    // Has to exist before decode() runs, or the lines logged there would be missed.
    quorin::testing::LogCapture log;
    std::vector<std::string> words;
    for (const auto& item : decode(batch)) {
        std::string word = kindOf(item);
        if (const auto* update = std::get_if<UpdateItem>(&item)) {
            // Both an absent payload and one without a summary value become "none", so
            // {"value":null,"stale":true} gives "update none stale".
            const auto* value =
                update->payload ? update->payload->valueAs<contract::TrashSummaryValue>() : nullptr;
            word += value ? " " + std::to_string(value->total) : " none";
            word += update->stale ? " stale" : "";
        }
        words.push_back(word);
    }
    // Log lines come after all the items, so the result doesn't show where among the items a
    // failure happened.
    for (const auto& line : log.messages())
        words.push_back(line);
    return words;
}

// The payload is read where it stands when "kind" and "sub" come before it, and from its text
// otherwise: both give the same items, errors and order of errors, and members after the
// payload that change how it is read still count.
TEST(InboundBatch, APayloadReadWhereItStandsMatchesItsTextRead) {
    // Kept in pieces so that the same members can be put together in two orders. The tail stays
    // last in both, so a duplicate key in it overrides the earlier one either way.
    struct Case {
        const char* head;    // "kind", "sub" and what else comes before the payload
        const char* payload; // the payload member
        const char* tail;    // the members after it
        std::vector<std::string> outcome;
    };
    // Two rows hold two faults each and show which is reported: a bad total wins over a bad
    // "stale", but a bad "rev" wins over a bad total, even where it stands after the value. Later
    // members can also undo a payload already read: "sub":"v9" makes the item ignored,
    // "kind":"event" makes it an event, and a second "value" replaces a bad first one without a
    // log line. The "diff" and "data" of the last row change nothing for a value decoder.
    const Case cases[] = {
        {R"("kind":"update","sub":"v1","rev":1)", R"("value":{"total":2,"deletable":1})", "", {"update 2"}},
        {R"("kind":"update","sub":"v1","rev":1)",
         R"("value":null)",
         R"("stale":true)",
         {"update none stale"}},
        {R"("kind":"update","sub":"v1","rev":1)",
         R"("value":{"total":"x","deletable":1})",
         R"("stale":"y")",
         {"couldn't decode a batch item: item 0: decoding error at [0].value.total: expected an integer"}},
        {R"("kind":"update","sub":"v1")",
         R"("value":{"total":"x","deletable":1})",
         R"("rev":"z")",
         {"couldn't decode a batch item: item 0: decoding error at [0].rev: expected an integer"}},
        {R"("kind":"update","sub":"v1","rev":1)",
         R"("value":{"total":3,"deletable":1})",
         R"("sub":"v9")",
         {"ignored"}},
        {R"("kind":"update","sub":"v1","rev":1)",
         R"("value":{"total":3,"deletable":1})",
         R"("kind":"event","name":"odd")",
         {"event"}},
        {R"("kind":"update","sub":"v1","rev":1)",
         R"("value":"bad")",
         R"("value":{"total":7,"deletable":0})",
         {"update 7"}},
        {R"("kind":"update","sub":"v1","rev":1)",
         R"("value":{"total":8,"deletable":0})",
         R"("diff":{"total":1},"data":[1])",
         {"update 8"}},
    };
    for (const auto& c : cases) {
        // The comma comes only with a tail; after an empty one it would leave ",}" and the batch
        // would be no JSON.
        std::string tail = *c.tail ? std::string(",") + c.tail : "";
        std::string standing = std::string("[{") + c.head + "," + c.payload + tail + "}]";
        std::string first = std::string("[{") + c.payload + "," + c.head + tail + "}]";
        SCOPED_TRACE(standing);
        EXPECT_EQ(outcome(standing), c.outcome);
        // The trace above names only the standing order, so this text is printed on its own.
        EXPECT_EQ(outcome(first), c.outcome) << first;
    }
}

// A payload read where it stands fails the batch as a whole when it is no JSON.
TEST(InboundBatch, APayloadReadWhereItStandsThatIsNoJSONFailsTheBatch) {
    // In the second text the total "x" alone would only cost the item. The wrong bracket after it
    // makes the whole batch fail, so a decoding error must not end the check of the rest of the
    // text.
    for (const char* batch :
         {R"([{"kind":"update","sub":"v1","rev":1,"value":{"total":1,"deletable":}}])",
          R"([{"kind":"update","sub":"v1","rev":1,"value":{"total":"x","deletable":1]}])"}) {
        SCOPED_TRACE(batch);
        EXPECT_THROW(decode(batch), BatchDecodeError);
    }
}

// A batch is JSON as a whole or fails as a whole, even where the fault sits in a member that is
// never decoded or after an item that failed alone; then no item is logged.
TEST(InboundBatch, TextThatIsNoJSONAnywhereFailsTheBatch) {
    // The faults sit where decoding has no need to look: under a subscription without a decoder,
    // in an unknown kind, in a diff, in a value that a later one replaces, and behind an error
    // already found. In the fifth row the first item lacks rev and would be logged by itself in a
    // valid batch. 01 is a fault because JSON numbers take no leading zero, and the last row goes
    // on after its array has closed.
    for (const char* batch : {
             R"([{"kind":"update","sub":"v9","rev":1,"value":[1,,2]}])",
             R"([{"kind":"reply","value":{"a":tru}}])",
             R"([{"kind":"update","sub":"v1","rev":1,"diff":[1,],"value":{"total":1,"deletable":0}}])",
             R"([{"kind":"update","sub":"v1","rev":1,"value":[1,,],"value":{"total":1,"deletable":0}}])",
             R"([{"kind":"update","sub":"v1"},{"kind":"x","y":tru}])",
             R"([{"kind":"update","sub":"v1","rev":"x","value":{"a":[1,]}}])",
             R"([{"kind":"update","sub":"v1","rev":1,"value":{"total":"x","deletable":[1 2]}}])",
             R"([{"kind":"event","name":"odd","data":01}])",
             R"([{"kind":"update","sub":"v1","rev":1}] [])",
         }) {
        SCOPED_TRACE(batch);
        quorin::testing::LogCapture log;
        EXPECT_THROW(decode(batch), BatchDecodeError);
        // An item's failure therefore can't be logged the moment it is found; it has to wait until
        // the whole text has proved to be JSON.
        EXPECT_TRUE(log.messages().empty());
    }
}

TEST(InboundBatch, LogLinesNameTheItemAndPathButNeverValueText) {
    quorin::testing::LogCapture log;
    decode(
        R"([{"kind":"update","sub":"v1","rev":1},)"
        R"({"kind":"update","sub":"v1","rev":2,"value":{"total":"hunter2 recovery words","deletable":0}}])");
    auto lines = log.messages();
    ASSERT_EQ(lines.size(), 1u);
    // A position of 0 means the line starts with these words. Items count from 0, so the second
    // one is item 1, the same index that opens the path checked next.
    EXPECT_EQ(lines[0].rfind("couldn't decode a batch item: item 1: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("[1].value.total"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("hunter2"), std::string::npos);

    try {
        // The private words stand in a sound item ahead of the fault, so an error that quoted the
        // text around it could give them away.
        decode(R"([{"kind":"event","name":"x","data":"hunter2 recovery words"}, oops])");
        FAIL() << "no JSON, no batch";
    } catch (const BatchDecodeError& error) {
        std::string text = error.what();
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        // The fault is located by its byte position, which helps without quoting the batch.
        EXPECT_NE(text.find("byte"), std::string::npos) << text;
    }
}

namespace {

// Counts flushes and collects the revisions of applied updates in the order they arrive. The apply
// callback is set in the constructor, before a test can push, and push() only hands the batch
// over: nothing can be expected in either member until settle() has run.
class Pipeline : public ::testing::Test {
  protected:
    Pipeline() {
        pipeline->setApply([this](std::vector<InboundItem>& items) {
            // Counted before the items are looked at, so a flush with none still shows.
            ++flushes;
            for (const auto& item : items)
                if (const auto* update = std::get_if<UpdateItem>(&item)) revisions.push_back(update->rev);
        });
    }
    void settle() { quorin::testing::settle(loop, queue); }
    void push(const std::string& batch) { pipeline->push(batch, all); }
    static std::string update(int rev) {
        // Carries no value, which still decodes as an update; the revision is enough to recognise
        // it.
        return R"({"kind":"update","sub":"v1","rev":)" + std::to_string(rev) + "}";
    }

    ManualRunLoop loop;
    WorkQueue queue{"com.quorin.engine.decode", 1};
    std::shared_ptr<const SubscriptionDecoders> all = std::make_shared<SubscriptionDecoders>(decoders());
    std::shared_ptr<InboundPipeline> pipeline =
        std::make_shared<InboundPipeline>(loop, queue, engineBridgeLog());
    int flushes = 0;
    std::vector<std::int64_t> revisions;
};

} // namespace

TEST_F(Pipeline, BatchesThatArriveTogetherAreAppliedInOneFlushInOrder) {
    quorin::testing::LogCapture log;
    // No settle() between the four pushes: they have to be waiting together to share one flush.
    // The broken one in the middle loses only itself.
    push("[" + update(1) + "," + update(2) + "]");
    push("not json");
    push(update(3));
    push("[" + update(4) + "]");
    settle();
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(revisions, (std::vector<std::int64_t>{1, 2, 3, 4}));
    auto lines = log.messages();
    ASSERT_EQ(lines.size(), 1u);
    // Bytes count from 1 here: the "n" could still begin null, and the "o" at byte 2 can't
    // continue it.
    EXPECT_EQ(lines[0], "couldn't decode a batch: not valid JSON at byte 2");
}

TEST_F(Pipeline, AnEmptyBatchStillFlushes) {
    push("[]");
    settle();
    // The apply callback is called with an empty vector, so whoever sets one has to cope with no
    // items.
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(revisions.empty());
}

TEST_F(Pipeline, NothingIsAppliedOnceThePipelineIsGone) {
    push(update(1));
    // Taken before the reset to show that the batch still under way doesn't keep the pipeline
    // alive once its owner lets go.
    std::weak_ptr<InboundPipeline> weak = pipeline;
    pipeline.reset();
    settle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(flushes, 0);
}
