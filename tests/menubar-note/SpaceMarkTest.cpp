// The space mark's initial and sizes, which addresses it fetches, which files it decodes, and
// the picture replacing the initial once it arrives.
#include "menubar-note/views/SpaceMark.hpp"
#include "menubar-note/views/SpacePictures.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedHttpClient.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/menubar-note/NoteTesting.hpp"
#include "tests/support/TempFolder.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quorin::testing {
namespace {

NoteSpace marked(std::optional<std::string> markName, std::optional<std::string> imageUrl = std::nullopt) {
    NoteSpace record = space("s", "Zebra", true);
    record.markName = std::move(markName);
    record.imageUrl = std::move(imageUrl);
    return record;
}

TEST(SpaceMarkTest, TheInitialComesFromTheMarkNameElseTheGivenName) {
    struct Case {
        std::optional<NoteSpace> space;
        const char* name;
        const char* initial;
    };
    for (const Case& c : {
             Case{std::nullopt, "  quorin team", "Q"},
             Case{std::nullopt, "\t\u00a0beta", "B"},
             Case{std::nullopt, "", "?"},
             Case{std::nullopt, " \t ", "?"},
             Case{marked("m"), "Alpha", "M"},
             // The record's own name is never read: without a mark name the given one is.
             Case{marked(std::nullopt), "alpha", "A"},
             Case{marked("  "), "Alpha", "?"},
             // Upper case may take two letters; a grapheme stays whole.
             Case{std::nullopt, "\u00dfeta", "SS"},
             Case{std::nullopt, "e\u0301cole", "E\u0301"},
             Case{std::nullopt, "\U0001F468\u200D\U0001F469\u200D\U0001F467 home",
                  "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
             // Line breaks are not blanks.
             Case{std::nullopt, "\nx", "\n"},
         })
        EXPECT_EQ(menunote::SpaceMark::initial(c.space, c.name), c.initial) << c.name;
}

TEST(SpaceMarkTest, TheOwnersMarkTakesTheLoadedSpaceWhenThereIsOne) {
    const NoteSpace record = marked("m");
    EXPECT_TRUE(facetest::drawFace(menunote::spaceMark(&record, "Alpha", 16)).showsOneWholeLine("M"));
    const auto unknown = facetest::drawFace(menunote::spaceMark(nullptr, "alpha", 24));
    EXPECT_TRUE(unknown.showsOneWholeLine("A"));
    EXPECT_EQ(unknown.placed.frame.size, (ui::Size{24, 24}));
}

TEST(SpaceMarkTest, LetterSizeAndCornerRadiusFollowTheSide) {
    struct Case {
        double size, letter, radius;
    };
    for (const Case& c :
         {Case{14, 9, 3.5}, Case{16, 9, 4}, Case{19, 10, 4.75}, Case{24, 12, 6}, Case{40, 20, 10}}) {
        EXPECT_EQ(menunote::SpaceMark::letterSize(c.size), c.letter) << c.size;
        EXPECT_EQ(menunote::SpaceMark::cornerRadius(c.size), c.radius) << c.size;
    }
}

TEST(SpaceMarkTest, OnlyHttpsAddressesAsWrittenAreFetched) {
    struct Case {
        std::optional<std::string> url;
        bool fetched;
    };
    for (const Case& c : {
             Case{"https://pictures.example/team.png", true},
             Case{"https://pictures.example:8443/a/b.webp?size=64", true},
             Case{"HTTPS://pictures.example/team.png", false},
             Case{"http://pictures.example/team.png", false},
             Case{"http://127.0.0.1/team.png", false},
             Case{"ftp://pictures.example/team.png", false},
             Case{"file:///etc/passwd", false},
             Case{"https:", false},
             Case{"not an address", false},
             Case{"", false},
             Case{std::nullopt, false},
         })
        EXPECT_EQ(menunote::securePictureAddress(c.url).has_value(), c.fetched) << c.url.value_or("none");
}

TEST(SpaceMarkTest, PicturesComeOverHttpsOnlyWithTheirOwnLimits) {
    ManualRunLoop loop;
    ScriptedHttpClient client{loop};
    const CoverFiles::Fetcher fetch = menunote::spacePictureFetcher(client, loop);
    const auto get = [&](const std::string& url) {
        std::optional<std::optional<Bytes>> result;
        fetch(url, [&](std::optional<Bytes> bytes) { result = std::move(bytes); });
        loop.runUntilIdle();
        return result;
    };
    const auto reply = [](int status, Bytes body, HttpHeaders headers = {}) {
        ScriptedHttpReply made;
        made.status = status;
        made.headers = std::move(headers);
        made.pieces = {std::move(body)};
        return made;
    };
    client.reply("https://pictures.example/a.png", reply(200, {1, 2}));
    const auto fetched = get("https://pictures.example/a.png");
    ASSERT_TRUE(fetched && *fetched);
    ASSERT_EQ(client.requests().size(), 1u);
    EXPECT_EQ(client.requests()[0].maxBodyBytes, menunote::SpacePictureRules::maxBytes);
    EXPECT_EQ(client.requests()[0].timeLimit, std::chrono::milliseconds(30000));
    EXPECT_FALSE(client.requests()[0].headers.get("Cookie"));
    EXPECT_FALSE(client.requests()[0].headers.get("Authorization"));

    // The cover rules would take loopback http; pictures never do, nor credentials in the address.
    for (const char* url : {"http://127.0.0.1/a.png", "http://localhost:8080/a.png",
                            "https://user:secret@pictures.example/a.png"}) {
        const auto refused = get(url);
        ASSERT_TRUE(refused) << url;
        EXPECT_FALSE(*refused) << url;
    }
    EXPECT_EQ(client.requests().size(), 1u);

    HttpHeaders toHttp;
    toHttp.set("Location", "http://127.0.0.1/b.png");
    client.reply("https://pictures.example/moved.png", reply(302, {}, toHttp));
    const auto downgraded = get("https://pictures.example/moved.png");
    ASSERT_TRUE(downgraded);
    EXPECT_FALSE(*downgraded);
    EXPECT_EQ(client.requests().size(), 2u);

    ScriptedHttpReply huge;
    huge.pieces = {Bytes(menunote::SpacePictureRules::maxBytes, 1), Bytes(1, 1)};
    client.reply("https://pictures.example/huge.png", huge);
    const auto cut = get("https://pictures.example/huge.png");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(*cut);
}

std::string pngBytes(const TempFolder& folder, int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    const auto image = ui::Image::fromRgba(width, height, rgba);
    const ui::Placed placed =
        ui::layout(ui::ImageView(image).frame(width, height), ui::ProposedSize::ideal());
    const auto path = folder.path / "picture.png";
    ui::Picture::render(ui::draw(placed), {double(width), double(height)}).writePng(path);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SpaceMarkTest, OnlyPngJpegAndWebpFilesAreDecoded) {
    TempFolder folder;
    const std::string png = pngBytes(folder, 300, 120);
    const auto decoded = menunote::decodeSpacePicture(asBytes(png));
    ASSERT_TRUE(decoded);
    // Scaled down while decoded.
    EXPECT_EQ(decoded->width(), menunote::SpacePictureRules::longestSide);
    EXPECT_EQ(decoded->height(), 38);

    EXPECT_TRUE(menunote::isAllowedPictureFile(asBytes(std::string("\xff\xd8\xff\xe0", 4))));
    EXPECT_TRUE(menunote::isAllowedPictureFile(asBytes(std::string("RIFF\0\0\0\0WEBPVP8 ", 16))));
    for (const std::string& refused :
         {std::string("GIF89a\x01\0\x01\0", 10), std::string("BM\x3a\0\0\0", 6),
          std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), std::string("RIFF\0\0\0\0WAVE", 12),
          std::string("\x89PN", 3), std::string()}) {
        EXPECT_FALSE(menunote::isAllowedPictureFile(asBytes(refused))) << refused;
        EXPECT_FALSE(menunote::decodeSpacePicture(asBytes(refused)));
    }
    // A PNG signature on bytes that are no picture.
    EXPECT_FALSE(menunote::decodeSpacePicture(asBytes(png.substr(0, 40))));
}

class SpaceMarkPictureTest : public ::testing::Test {
  protected:
    ui::Environment environment() {
        ui::Environment values = facetest::faceEnvironment();
        values.entries.set(menunote::spacePicturesEntry, &store);
        return values;
    }

    ManualRunLoop loop;
    std::vector<std::string> asked;
    std::map<std::string, std::function<void(std::optional<Bytes>)>> waiting;
    CoverFiles store = menunote::spacePictureStore(
        loop,
        [this](const std::string& url, std::function<void(std::optional<Bytes>)> done) {
            asked.push_back(url);
            waiting[url] = std::move(done);
        },
        [](std::function<void()> work) { work(); });
};

TEST_F(SpaceMarkPictureTest, TheInitialShowsUntilThePictureArrivesAndAfterAFailure) {
    TempFolder folder;
    const std::string png = pngBytes(folder, 48, 48);
    const std::string good = "https://pictures.example/team.png";
    const std::string bad = "https://pictures.example/broken.png";
    const auto draw = [&](const std::string& url) {
        return facetest::drawFace(menunote::SpaceMark{marked("t", url), "Zebra", 24}, environment());
    };
    EXPECT_TRUE(draw(good).showsOneWholeLine("T"));
    EXPECT_TRUE(draw(bad).showsOneWholeLine("T"));
    loop.runUntilIdle();
    EXPECT_EQ(asked, (std::vector<std::string>{good, bad}));
    waiting[good](Bytes(png.begin(), png.end()));
    waiting[bad](std::nullopt);
    loop.runUntilIdle();

    const auto shown = draw(good);
    EXPECT_TRUE(shown.texts().empty());
    ASSERT_NE(shown.placed.find("space-mark-picture"), nullptr);
    EXPECT_EQ(shown.placed.frame.size, (ui::Size{24, 24}));
    EXPECT_TRUE(draw(bad).showsOneWholeLine("T"));
    // Nothing is asked twice.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(SpaceMarkPictureTest, OtherSchemesAreNeverAsked) {
    for (const char* url :
         {"http://pictures.example/a.png", "data:image/png;base64,AAAA", "HTTPS://x.example/a.png"})
        EXPECT_TRUE(facetest::drawFace(menunote::SpaceMark{marked("t", url), "Zebra", 16}, environment())
                        .showsOneWholeLine("T"));
    loop.runUntilIdle();
    EXPECT_TRUE(asked.empty());
}

TEST(SpaceMarkTest, TheTileIsClippedOutlinedAndHidden) {
    for (const double size : {14.0, 16.0, 24.0}) {
        const auto face = facetest::drawFace(menunote::SpaceMark{std::nullopt, "quorin", size});
        EXPECT_EQ(face.placed.frame.size, (ui::Size{size, size}));
        const auto texts = face.texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].layout->lines()[0].text, "Q");
        const auto strokes = face.all<ui::ShapeStrokeCommand>();
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].first.style.lineWidth, 1);
        EXPECT_EQ(strokes[0].first.placement, ui::StrokePlacement::inside);
        EXPECT_TRUE(ui::accessibleElements(face.placed).empty());
    }
}

} // namespace
} // namespace quorin::testing
