// The orientation tag is read from EXIF blocks of either byte order and from PNG files'
// "eXIf" chunks; malformed and truncated blocks give none rather than a guess.
#include "platform/ExifOrientation.hpp"

#include "tests/support/TextPictures.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

TEST(ExifOrientation, ReadsTheTagOfTheFirstDirectory) {
    // The directory starts at offset 8 and holds two entries of 12 bytes. The first, tag 0x010f,
    // keeps its text inline, so the orientation tag 0x0112 is found at 8 + 2 + 12 = 22. Its 16-bit
    // value 3 fills the first two of the four value bytes.
    const Bytes bigEndian{'M', 'M', 0, 42,   0,    0, 0, 8, 0, 2, 0x01, 0x0f, 0, 2, 0, 0, 0, 4, 'Q',
                          'r', 'n', 0, 0x01, 0x12, 0, 3, 0, 0, 0, 1,    0,    3, 0, 0, 0, 0, 0, 0};
    Bytes withHeader{'E', 'x', 'i', 'f', 0, 0};
    const auto little = TextPicture::tiffOrientation(6);
    withHeader.insert(withHeader.end(), little.begin(), little.end());

    // Valid orientations run from 1 to 8, so 0 and 9 give none. The truncated block's 16 bytes
    // have room for the 8-byte header, the 2-byte count and 6 of an entry's 12 bytes.
    const struct {
        const char* name;
        Bytes exif;
        std::optional<int> orientation;
    } cases[] = {
        {"little-endian", TextPicture::tiffOrientation(8), 8},
        {"big-endian after another entry", bigEndian, 3},
        {"with the Exif header", withHeader, 6},
        {"out of range", TextPicture::tiffOrientation(9), std::nullopt},
        {"zero", TextPicture::tiffOrientation(0), std::nullopt},
        {"truncated entry", Bytes(little.begin(), little.begin() + 16), std::nullopt},
        {"no byte order", Bytes{'X', 'X', 42, 0, 8, 0, 0, 0}, std::nullopt},
        {"directory past the end", Bytes{'I', 'I', 42, 0, 0xff, 0xff, 0, 0}, std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exifOrientation(c.exif), c.orientation) << c.name;
}

TEST(ExifOrientation, ReadsAPngFilesExifChunk) {
    const TextPicture picture("", 12, 6);
    EXPECT_EQ(pngOrientation(picture.pngTurned(8)), 8);
    EXPECT_EQ(pngOrientation(picture.png()), std::nullopt);
    EXPECT_EQ(pngOrientation(picture.jpegTurned(6)), std::nullopt);
    auto cut = picture.pngTurned(6);
    // The PNG signature and IHDR chunk take 8 + 25 = 33 bytes, so 7 remain, too few for the next
    // chunk's length and type.
    cut.resize(40);
    EXPECT_EQ(pngOrientation(cut), std::nullopt);
}

} // namespace
