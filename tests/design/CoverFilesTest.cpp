// The cover store against a fake loader and a fake fetcher on a manual loop: batching, chunks,
// failures, the picture limit, relief, answers that go beyond what was asked, and views that
// read the store being told when their pictures arrive.
#include "design/CoverFiles.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "ui/Observable.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quorin {
namespace {

// The red value serves as the picture's identity. Green and blue stay zero and alpha is full, so
// premultiplied storage changes nothing and redOf gets back exactly what went in.
ui::Image pixel(std::uint8_t red) {
    const std::vector<std::uint8_t> rgba{red, 0, 0, 255};
    return ui::Image::fromRgba(1, 1, rgba);
}

// Takes red from bits 16 to 23 of Cairo's native 32-bit pixel word. The shift binds tighter than
// the mask: 0xff1e0000 becomes 0xff1e, then 0x1e, which is 30. The flush comes first so that
// pending drawing has reached memory before it is read.
int redOf(const ui::Image& image) {
    cairo_surface_flush(image.surface());
    return int(*reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image.surface())) >> 16 &
               0xff);
}

const ColorPair paper{{250, 240, 230, 1}, {30, 30, 30, 1}};
const ColorPair ink{{20, 20, 20, 1}, {240, 240, 240, 1}};

// The store with its surroundings replaced by records the tests control. Lookups queue work on the
// loop, the loader's replies wait in `replies` under the same index as their keys in `calls`, and
// downloads wait under their address. The store is declared last because it is built from the loop
// and its fetcher writes to the containers; it is also destroyed first.
struct Harness {
    ManualRunLoop loop;
    std::vector<std::vector<std::string>> calls;
    std::vector<CoverFiles::Reply> replies;
    std::vector<std::string> fetched;
    std::map<std::string, std::function<void(std::optional<Bytes>)>> downloads;
    CoverFiles store{loop,
                     [this](const std::string& url, std::function<void(std::optional<Bytes>)> done) {
                         fetched.push_back(url);
                         // A second fetch of one address replaces the earlier callback here, while
                         // `fetched` keeps both entries.
                         downloads[url] = std::move(done);
                     },
                     // The bytes' first value is the picture's red.
                     [](ByteView bytes) -> std::optional<ui::Image> {
                         // A first byte of zero stands for bytes that are no picture, so
                         // arrive(key, 0) plays a download that succeeds but can't be decoded.
                         if (bytes.empty() || bytes[0] == 0) return std::nullopt;
                         return pixel(bytes[0]);
                     },
                     [](std::function<void()> work) { work(); }};

    Harness() {
        store.setLoader([this](std::vector<std::string> keys, CoverFiles::Reply reply) {
            calls.push_back(std::move(keys));
            // The reply is only kept, so a test decides when it is called, with what, and whether
            // it is called again.
            replies.push_back(std::move(reply));
        });
    }

    // Answers the last loader call: every key with a picture address and colours.
    void answerAll(std::size_t call) {
        CoverFiles::Answer answer;
        for (const auto& key : calls[call])
            answer.push_back({key, {"https://covers.example/" + key, paper, ink}});
        // The index picks the call, and the reply runs right here, before the loop turns again.
        replies[call](answer);
    }

    void arrive(const std::string& key, std::uint8_t red = 200) {
        // `at` throws if the address was never fetched, so a test can't deliver a picture the
        // store didn't request. The loop then runs to carry out whatever the arrival posted.
        downloads.at("https://covers.example/" + key)(Bytes{red});
        loop.runUntilIdle();
    }
};

TEST(CoverFilesTest, FiveAsksForOneKeyInOneTurnMakeOneRequest) {
    Harness h;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(h.store.image("k1"));
    // A lookup only queues its key. Nothing reaches the loader until the loop turns, which is what
    // lets five asks become one request.
    EXPECT_TRUE(h.calls.empty());
    h.loop.runUntilIdle();
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0], std::vector<std::string>{"k1"});
    // The first request is still unanswered, so the key counts as asked and must not go out a
    // second time.
    h.store.image("k1");
    h.loop.runUntilIdle();
    EXPECT_EQ(h.calls.size(), 1u);
}

TEST(CoverFilesTest, ManyKeysGoOutInChunksOfAHundredInOrder) {
    Harness h;
    for (int i = 0; i < 250; ++i)
        h.store.colors("key" + std::to_string(i));
    h.loop.runUntilIdle();
    // 250 keys split into 100, 100 and 50, so the second call starts at key100 and the third ends
    // at key249.
    ASSERT_EQ(h.calls.size(), 3u);
    EXPECT_EQ(h.calls[0].size(), 100u);
    EXPECT_EQ(h.calls[1].size(), 100u);
    EXPECT_EQ(h.calls[2].size(), 50u);
    EXPECT_EQ(h.calls[0].front(), "key0");
    EXPECT_EQ(h.calls[1].front(), "key100");
    EXPECT_EQ(h.calls[2].back(), "key249");
}

TEST(CoverFilesTest, AFailedLoaderCallIsAskedAgainOnTheNextLookup) {
    Harness h;
    h.store.image("a");
    h.store.image("b");
    h.loop.runUntilIdle();
    // An empty reply fails the whole call, for both keys. Only "b" is looked up afterwards, so the
    // second call holds "b" alone: a failure allows a new request but doesn't start one.
    h.replies[0](std::nullopt);
    h.store.image("b");
    h.loop.runUntilIdle();
    ASSERT_EQ(h.calls.size(), 2u);
    EXPECT_EQ(h.calls[1], std::vector<std::string>{"b"});
}

TEST(CoverFilesTest, ColoursNeedBothHalvesAndPicturesArriveForTheirReaders) {
    Harness h;
    std::vector<std::weak_ptr<ui::ChangeSignal>> reads;
    {
        // The tracker covers just these two lookups and collects the signals they read, as a view
        // would while it is built.
        ui::ReadTracker tracker;
        EXPECT_FALSE(h.store.image("both"));
        EXPECT_FALSE(h.store.colors("half"));
        reads = tracker.takeReads();
    }
    int told = 0;
    ui::ReadSubscription subscription;
    subscription.watch(reads, [&] { ++told; });
    h.loop.runUntilIdle();
    h.replies[0](CoverFiles::Answer{{"both", {"https://covers.example/both", paper, ink}},
                                    {"half", {std::nullopt, paper, std::nullopt}}});
    EXPECT_EQ(h.store.colors("both"), (CoverFiles::Colors{paper, ink}));
    EXPECT_FALSE(h.store.colors("half"));
    EXPECT_EQ(h.fetched, std::vector<std::string>{"https://covers.example/both"});
    // The answer may already have told the readers about colours, so only a rise after this point
    // proves that the picture's arrival tells them too.
    const int beforePicture = told;
    h.arrive("both");
    EXPECT_GT(told, beforePicture);
    ASSERT_TRUE(h.store.image("both"));
    // Two keys were answered but only one has a picture, and the count covers pictures alone.
    EXPECT_EQ(h.store.count(), 1u);
    // The key whose answer had no picture is never asked again.
    h.store.colors("half");
    h.loop.runUntilIdle();
    EXPECT_EQ(h.calls.size(), 1u);
}

TEST(CoverFilesTest, BytesThatAreNoPictureOrAFailedDownloadGiveNoneAndAreNotRetried) {
    Harness h;
    h.store.image("page");
    h.store.image("gone");
    h.loop.runUntilIdle();
    h.answerAll(0);
    // "page" downloads but doesn't decode, while "gone" below fails to download at all. Both must
    // end as having no picture, and the later lookups must not cause a second loader call.
    h.arrive("page", 0);
    h.downloads.at("https://covers.example/gone")(std::nullopt);
    h.loop.runUntilIdle();
    EXPECT_FALSE(h.store.image("page"));
    EXPECT_FALSE(h.store.image("gone"));
    h.loop.runUntilIdle();
    EXPECT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.store.count(), 0u);
}

TEST(CoverFilesTest, TheSixtyFirstPictureEvictsTheEarliestArrival) {
    Harness h;
    // One picture more than the limit of 60, so exactly one has to go.
    for (int i = 0; i < 61; ++i)
        h.store.image("k" + std::to_string(i));
    h.loop.runUntilIdle();
    h.answerAll(0);
    // Arrival order, not asking order, decides: k5 arrives first.
    h.arrive("k5");
    for (int i = 0; i < 61; ++i)
        if (i != 5) h.arrive("k" + std::to_string(i));
    EXPECT_EQ(h.store.count(), CoverFiles::cap);
    EXPECT_FALSE(h.store.image("k5"));
    // The colours leave together with the evicted picture.
    EXPECT_FALSE(h.store.colors("k5"));
    EXPECT_TRUE(h.store.image("k0"));
    h.loop.runUntilIdle();
    ASSERT_EQ(h.calls.size(), 2u);
    // The image and colour lookups of k5 merge into one new request, and k0, still held, isn't
    // part of it.
    EXPECT_EQ(h.calls[1], std::vector<std::string>{"k5"});
}

TEST(CoverFilesTest, ASecondPictureForAKeyReplacesItInPlace) {
    Harness h;
    h.store.image("a");
    h.store.image("b");
    h.loop.runUntilIdle();
    h.answerAll(0);
    h.arrive("a", 10);
    h.arrive("b", 20);
    // The same reply is used a second time, without a new lookup, and starts another download for
    // "a".
    h.replies[0](CoverFiles::Answer{{"a", {"https://covers.example/a", std::nullopt, std::nullopt}}});
    h.arrive("a", 30);
    EXPECT_EQ(h.store.count(), 2u);
    EXPECT_EQ(redOf(*h.store.image("a")), 30);
    // Still the earliest arrival: the next one past the limit evicts it first.
    for (int i = 0; i < 59; ++i)
        h.store.image("n" + std::to_string(i));
    h.loop.runUntilIdle();
    h.answerAll(1);
    for (int i = 0; i < 59; ++i)
        h.arrive("n" + std::to_string(i));
    EXPECT_FALSE(h.store.image("a"));
    EXPECT_TRUE(h.store.image("b"));
}

TEST(CoverFilesTest, ReliefDropsPicturesAndColoursAndAsksAgainOnlyForPictures) {
    Harness h;
    h.store.image("pic");
    h.store.colors("tint");
    h.store.image("late");
    h.loop.runUntilIdle();
    h.replies[0](CoverFiles::Answer{{"pic", {"https://covers.example/pic", paper, ink}},
                                    {"tint", {std::nullopt, paper, ink}},
                                    {"late", {"https://covers.example/late", std::nullopt, std::nullopt}}});
    h.arrive("pic");
    // "late" has been fetched but hasn't arrived, so relief happens in the middle of its download.
    h.store.relieve();
    EXPECT_EQ(h.store.count(), 0u);
    EXPECT_FALSE(h.store.colors("tint"));
    EXPECT_FALSE(h.store.image("pic"));
    h.loop.runUntilIdle();
    ASSERT_EQ(h.calls.size(), 2u);
    // Both "tint" and "pic" were looked up after relief, but "tint" was answered without a picture
    // address, so only "pic" is worth another request.
    EXPECT_EQ(h.calls[1], std::vector<std::string>{"pic"});
    // An answer still on its way is kept when it arrives.
    h.arrive("late");
    EXPECT_TRUE(h.store.image("late"));
}

TEST(CoverFilesTest, KeysNobodyAskedAreStoredButOneAnswerUsesAtMostAChunk) {
    Harness h;
    h.store.image("asked");
    h.loop.runUntilIdle();
    CoverFiles::Answer flood;
    for (int i = 0; i < 500; ++i)
        flood.push_back(
            {"extra" + std::to_string(i), {"https://covers.example/extra" + std::to_string(i), paper, ink}});
    // The asked key comes last, behind 500 extras, so taking simply the first hundred entries
    // would lose it.
    flood.push_back({"asked", {"https://covers.example/asked", paper, ink}});
    h.replies[0](flood);
    // The asked key always, then extras up to the chunk size.
    EXPECT_EQ(h.fetched.size(), CoverFiles::chunkSize);
    EXPECT_NE(std::find(h.fetched.begin(), h.fetched.end(), "https://covers.example/asked"), h.fetched.end());
    // One place goes to "asked" and 99 are left for extra0 to extra98, so extra200 is dropped with
    // its colours.
    EXPECT_TRUE(h.store.colors("extra0"));
    EXPECT_FALSE(h.store.colors("extra200"));
    h.loop.runUntilIdle();
    h.arrive("extra3");
    EXPECT_TRUE(h.store.image("extra3"));
}

TEST(CoverFilesTest, WithoutALoaderNothingIsRecorded) {
    ManualRunLoop loop;
    int fetches = 0;
    CoverFiles store(
        loop, [&](const std::string&, std::function<void(std::optional<Bytes>)>) { ++fetches; },
        [](ByteView) { return std::optional<ui::Image>(); }, [](std::function<void()> work) { work(); });
    EXPECT_FALSE(store.image("k"));
    EXPECT_FALSE(store.colors("k"));
    // Zero tasks run: without a loader, a lookup doesn't even post to the loop.
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    // Installed later, the same key is asked then, as never asked before.
    std::vector<std::string> asked;
    store.setLoader([&](std::vector<std::string> keys, CoverFiles::Reply) { asked = keys; });
    store.image("k");
    loop.runUntilIdle();
    EXPECT_EQ(asked, std::vector<std::string>{"k"});
    // The loader above drops its reply, so no address ever gets as far as the fetcher.
    EXPECT_EQ(fetches, 0);
}

} // namespace
} // namespace quorin
