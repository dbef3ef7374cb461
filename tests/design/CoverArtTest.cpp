// Built-in cover art from the data folders: the folders in order, files that do not decode
// passed over, ids that are no plain name refused before any path is made, and relief.
#include "design/CoverArt.hpp"
#include "design/CoverFiles.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <fstream>

namespace quorin {
namespace {

void writeWebp(const std::filesystem::path& file, int width, int height) {
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 255);
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(encoded), std::streamsize(size));
    WebPFree(encoded);
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

int widthOf(const std::optional<ui::Image>& image) {
    return image ? image->width() : 0;
}

TEST(CoverArtCacheTest, LooksInTheFoldersInOrder) {
    testing::TempFolder root;
    writeWebp(root.path / "covers/art-12-thumb.webp", 12, 4);
    writeWebp(root.path / "public/covers/art-12-thumb.webp", 30, 4);
    writeWebp(root.path / "Resources/web/covers/art-03-thumb.webp", 3, 3);
    CoverArtCache cache({root.path});
    EXPECT_EQ(widthOf(cache.load("art-12")), 12);
    EXPECT_EQ(widthOf(cache.load("art-03")), 3);
}

TEST(CoverArtCacheTest, AFileThatDoesNotDecodeFallsThroughToTheNextFolder) {
    testing::TempFolder root;
    writeText(root.path / "web/covers/art-05-thumb.webp", "not a picture");
    writeWebp(root.path / "covers/art-05-thumb.webp", 5, 5);
    CoverArtCache cache({root.path});
    EXPECT_EQ(widthOf(cache.load("art-05")), 5);
}

TEST(CoverArtCacheTest, MissingIdsAreRememberedUntilRelief) {
    testing::TempFolder root;
    CoverArtCache cache({root.path});
    EXPECT_FALSE(cache.load("art-40"));
    writeWebp(root.path / "covers/art-40-thumb.webp", 40, 2);
    EXPECT_FALSE(cache.load("art-40"));
    cache.relieve();
    EXPECT_EQ(widthOf(cache.load("art-40")), 40);
    // A found picture is kept: read again from its file only after relief.
    writeWebp(root.path / "covers/art-40-thumb.webp", 41, 2);
    EXPECT_EQ(widthOf(cache.load("art-40")), 40);
    cache.relieve();
    EXPECT_EQ(widthOf(cache.load("art-40")), 41);
}

class ArtIds : public ::testing::TestWithParam<std::string> {};

TEST_P(ArtIds, ThatAreNoPlainNameNeverReachAPath) {
    testing::TempFolder root;
    // Pictures that ids with separators would reach from the root's "covers" folder.
    const auto inner = root.path / "outer" / "inner";
    writeWebp(root.path / "outer/secret-thumb.webp", 7, 7);
    writeWebp(inner / "secret-thumb.webp", 7, 7);
    writeWebp(inner / "covers/x/y-thumb.webp", 7, 7);
    writeWebp(inner / "covers/art 01-thumb.webp", 7, 7);
    CoverArtCache cache({inner});
    EXPECT_FALSE(CoverArtCache::isValidId(GetParam()));
    EXPECT_FALSE(cache.load(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Ids, ArtIds,
                         ::testing::Values("../../secret", "../secret", "x/y", "/etc/passwd", "", "art 01",
                                           "art-01\n", std::string(65, 'a'), "art\\01", "art%2e%2e", ".."));

TEST(CoverArtCacheTest, PlainIdsUpToSixtyFourCharactersAreValid) {
    EXPECT_TRUE(CoverArtCache::isValidId("art-01"));
    EXPECT_TRUE(CoverArtCache::isValidId("A_b-9"));
    EXPECT_TRUE(CoverArtCache::isValidId(std::string(64, 'z')));
}

TEST(CoverArtCacheTest, CoverReliefAlsoEmptiesTheArtCache) {
    testing::TempFolder root;
    CoverArtCache cache({root.path});
    ManualRunLoop loop;
    CoverFiles store(
        loop, [](const std::string&, std::function<void(std::optional<Bytes>)> done) { done(std::nullopt); },
        [](ByteView) { return std::optional<ui::Image>(); }, [](std::function<void()> work) { work(); },
        &cache);
    EXPECT_FALSE(cache.load("art-09"));
    writeWebp(root.path / "covers/art-09-thumb.webp", 9, 9);
    store.relieve();
    EXPECT_EQ(widthOf(cache.load("art-09")), 9);
}

TEST(CoverArtProviderTest, TheEnvironmentHoldsOneOrGivesTheBuiltInArt) {
    ui::Environment environment;
    EXPECT_EQ(CoverArtProvider::of(environment), CoverArtProvider::bundle());
    environment.coverArt = CoverArtProvider::none().asEnvironmentValue();
    EXPECT_EQ(CoverArtProvider::of(environment), CoverArtProvider::none());
    EXPECT_FALSE(CoverArtProvider::of(environment).load("art-01"));
    EXPECT_NE(CoverArtProvider::none(), CoverArtProvider::bundle());
}

} // namespace
} // namespace quorin
