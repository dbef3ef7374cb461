/*
 * Feeds event streams to a ServerSentEventReader and compares the events that come out. The table
 * of streams covers how fields, comments, line ends and broken text are read, each given in one
 * piece through readWhole(); the later tests cut one stream at different places, feed it step by
 * step and push it past its size limit. feed() returns the events completed by the bytes so far
 * and finish() the one still open at the end, so a full reading needs both.
 */
#include "platform/ServerSentEvents.hpp"
#include "platform/HttpError.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace quorin;
using Events = std::vector<ServerSentEvent>;
using LineEnds = ServerSentEventReader::LineEnds;

namespace {

ServerSentEventReader reader(LineEnds ends, std::size_t maxEventBytes = 1024) {
    ServerSentEventReader::Options options;
    options.lineEnds = ends;
    options.maxEventBytes = maxEventBytes;
    return ServerSentEventReader(options);
}

void append(Events& to, Events more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The stream in the pieces given, then its end.
Events read(ServerSentEventReader& events, const std::vector<std::string>& pieces) {
    Events all;
    for (const auto& piece : pieces)
        append(all, events.feed(asBytes(piece)));
    append(all, events.finish());
    return all;
}

Events readWhole(LineEnds ends, const std::string& stream) {
    auto events = reader(ends);
    return read(events, {stream});
}

// what names the case in failures and, stripped to letters and digits, in the test's name, so it
// must stay unique after stripping.
struct StreamCase {
    const char* what;
    LineEnds ends;
    std::string stream;
    Events expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamCase.
void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.what;
}

class ServerSentEventStreams : public ::testing::TestWithParam<StreamCase> {};

} // namespace

TEST_P(ServerSentEventStreams, GiveTheirEvents) {
    EXPECT_EQ(readWhole(GetParam().ends, GetParam().stream), GetParam().expected);
}

// An event without a name comes out as message. Two bare data fields are two empty values joined
// by one LF, hence a value of just that LF. The line that isn't UTF-8 counts as blank and so ends
// the event: a and b come out apart instead of joined.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerSentEventStreams,
    ::testing::Values(
        StreamCase{"data lines join with LF", LineEnds::any, "data: a\ndata: b\n\n", {{"message", "a\nb"}}},
        StreamCase{"event names the event", LineEnds::any, "event: delta\ndata: x\n\n", {{"delta", "x"}}},
        StreamCase{"one space goes, a second stays",
                   LineEnds::any,
                   "data:plain\ndata:  two\n\n",
                   {{"message", "plain\n two"}}},
        StreamCase{"comments and other fields change nothing",
                   LineEnds::any,
                   ": hello\nid: 7\nretry: 10\nevent: e\n: again\ndata: x\n\n",
                   {{"e", "x"}}},
        StreamCase{
            "a field without colon has an empty value", LineEnds::any, "data\ndata\n\n", {{"message", "\n"}}},
        StreamCase{"an event without data gives nothing and its name goes",
                   LineEnds::any,
                   "event: lonely\n\ndata: next\n\n",
                   {{"message", "next"}}},
        StreamCase{
            "a colon in the value stays", LineEnds::any, "data: {\"a\":1}\n\n", {{"message", "{\"a\":1}"}}},
        StreamCase{"CRLF, CR and LF all end lines",
                   LineEnds::any,
                   "data: a\r\n\r\ndata: b\r\rdata: c\n\n",
                   {{"message", "a"}, {"message", "b"}, {"message", "c"}}},
        StreamCase{"a line that is not UTF-8 reads as blank",
                   LineEnds::any,
                   "data: a\ndata: \xff\ndata: b\n\n",
                   {{"message", "a"}, {"message", "b"}}},
        StreamCase{"an unfinished last event still counts",
                   LineEnds::any,
                   "data: a\n\ndata: tail",
                   {{"message", "a"}, {"message", "tail"}}},
        StreamCase{"CRLF ends a line-feed line", LineEnds::lineFeed, "data: a\r\n\r\n", {{"message", "a"}}},
        StreamCase{"a lone CR is text in a line-feed stream",
                   LineEnds::lineFeed,
                   "data: a\rb\n\n",
                   {{"message", "a\rb"}}},
        StreamCase{"a last line keeps its CR in a line-feed stream",
                   LineEnds::lineFeed,
                   "data: a\r",
                   {{"message", "a\r"}}}),
    [](const auto& info) {
        // Parameterised test names take only letters, digits and underscores: "a colon in the
        // value stays" becomes acoloninthevaluestays.
        std::string name;
        for (char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST(ServerSentEventReader, GivesTheSameEventsWhereverTheStreamIsCut) {
    // Cuts can fall inside a two-byte character, between CR and LF or between two CRs. With any
    // line end this stream holds four events; with line feeds only it holds three, because the
    // comment then runs on through its lone CRs and swallows two and x.
    const std::string stream = "event: \xc3\xa9t\xc3\xa9\r\ndata: one\r\n\r\n: c\rdata: two\r\rdata: x\r\n"
                               "data: y\n\ndata: last\r";
    for (auto ends : {LineEnds::any, LineEnds::lineFeed}) {
        const Events whole = readWhole(ends, stream);
        // Without this, a reader that gives nothing at all would pass every comparison below.
        ASSERT_FALSE(whole.empty());
        for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
            auto events = reader(ends);
            EXPECT_EQ(read(events, {stream.substr(0, cut), stream.substr(cut)}), whole) << "cut at " << cut;
        }
        std::vector<std::string> bytes;
        for (char c : stream)
            bytes.emplace_back(1, c);
        auto events = reader(ends);
        EXPECT_EQ(read(events, bytes), whole);
    }
}

TEST(ServerSentEventReader, GivesEachEventOnceItsBlankLineArrives) {
    auto events = reader(LineEnds::any);
    EXPECT_TRUE(events.feed(asBytes("data: a\r")).empty());
    // The LF right after a CR that ended a line ends no line of its own.
    EXPECT_TRUE(events.feed(asBytes("\ndata: b\r")).empty());
    // A CR straight after the CR that ended a line is a blank line, and the event comes out
    // without waiting to see if an LF follows.
    EXPECT_EQ(events.feed(asBytes("\r")), (Events{{"message", "a\nb"}}));
    EXPECT_TRUE(events.finish().empty());
    EXPECT_EQ(events.feed(asBytes("data: again\n\n")), (Events{{"message", "again"}}));
}

TEST(ServerSentEventReader, RefusesAnEventPastItsLimit) {
    // The field name counts and the line ends don't: 6 + 58 = 64 bytes just fit. Below, 6 + 59 =
    // 65 is too long, and two lines of 36 make 72, though their joined values are only 61.
    const std::string fits = "data: " + std::string(64 - 6, 'x') + "\n\n";
    auto events = reader(LineEnds::any, 64);
    // The limit is per event: many events of the limit's size pass.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(events.feed(asBytes(fits)).size(), 1u);

    struct Case {
        const char* what;
        std::vector<std::string> pieces;
    };
    for (const auto& [what, pieces] : std::vector<Case>{
             {"one line too long", {"data: " + std::string(64 - 5, 'x') + "\n\n"}},
             {"data lines that add up",
              {"data: " + std::string(30, 'x') + "\n", "data: " + std::string(30, 'x') + "\n"}},
             {"a line that never ends", {std::string(40, ':'), std::string(40, ':')}},
         }) {
        auto limited = reader(LineEnds::any, 64);
        try {
            for (const auto& piece : pieces)
                limited.feed(asBytes(piece));
            ADD_FAILURE() << what << ": no error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), HttpError::Kind::tooLarge) << what;
        }
        // A reader that has refused stays refused: even one more LF or the end of the stream
        // throws, so each case needs a fresh reader.
        EXPECT_THROW(limited.feed(asBytes("\n")), HttpError) << what;
        EXPECT_THROW(limited.finish(), HttpError) << what;
    }
}
