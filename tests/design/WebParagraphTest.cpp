/*
 * Checks that a paragraph breaks its own lines in the web look and hands wrapping to a single text
 * under native chrome. Expected lines and widths come from the line breaker with the same bundled
 * fonts, so nothing here depends on fixed break positions. The tests share one sentence, one body
 * style and one chrome value, and vary copies of them.
 */
#include "design/WebParagraph.hpp"

#include "design/NativeChrome.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

const NativeChrome mac{22, 15, 13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06}, false, false};
const std::string text = "Temples to see in Kyoto before the leaves fall";
const WebTextStyle body = WebTextStyle::role(WebTypeRole::body);

// Starts from a new face environment each time, so chrome set for one case cannot carry over to
// the next.
ui::Environment withChrome(std::optional<NativeChrome> chrome) {
    ui::Environment environment = facetest::faceEnvironment();
    setNativeChrome(environment, chrome);
    return environment;
}

TEST(WebParagraphTest, WebLookDrawsOneUnwrappedTextPerBrokenLine) {
    // Must use the same style, width, wrap and fonts as the paragraph drawn below, or the two line
    // counts could differ for reasons other than a fault in the paragraph.
    const auto expected = WebLineBreaker::lines({WebRun(text)}, body, 120, WebTextWrap::pretty(),
                                                *testing::bundledFontSource());
    // Proves that the sentence really wraps at 120 points, since with one line the spacing loop
    // below would check nothing.
    ASSERT_GE(expected.size(), 3u);
    const auto face = facetest::drawFace(WebParagraph(text, body, 120), facetest::faceEnvironment());
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), expected.size());
    EXPECT_EQ(face.placed.frame.width(), 120);
    // The height is exactly the leading times the line count, so there is no extra space above the
    // first line or below the last.
    EXPECT_EQ(face.placed.frame.height(), body.leading * static_cast<double>(expected.size()));
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_NEAR(texts[i].origin.y - texts[i - 1].origin.y, body.leading, 1e-9);
}

TEST(WebParagraphTest, AnEmptyParagraphIsAnEmptyStackOfItsWidth) {
    const auto face = facetest::drawFace(WebParagraph("", body, 120), facetest::faceEnvironment());
    EXPECT_TRUE(face.texts().empty());
    // The width is kept even with nothing to draw, so an empty paragraph does not shift its
    // neighbours sideways.
    EXPECT_EQ(face.placed.frame.width(), 120);
}

TEST(WebParagraphTest, LinesAlignInsideTheWidth) {
    const double width = 300;
    const WebParagraph one("Kyoto", body, width, WebTextAlignment::center);
    const auto centred = facetest::drawFace(one, facetest::faceEnvironment()).texts();
    const auto trailing = facetest::drawFace(WebParagraph("Kyoto", body, width, WebTextAlignment::trailing),
                                             facetest::faceEnvironment())
                              .texts();
    const auto leading =
        facetest::drawFace(WebParagraph("Kyoto", body, width), facetest::faceEnvironment()).texts();
    ASSERT_EQ(centred.size(), 1u);
    const double lineWidth = WebLineBreaker::width({WebRun("Kyoto")}, body, *testing::bundledFontSource());
    EXPECT_NEAR(leading[0].origin.x, 0, 1e-6);
    EXPECT_NEAR(centred[0].origin.x, (width - lineWidth) / 2, 0.5);
    EXPECT_NEAR(trailing[0].origin.x, width - lineWidth, 0.5);
}

TEST(WebParagraphTest, NativeChromeSetsOneWrappingTextUnlessBrandTextOrMono) {
    const auto native = facetest::drawFace(WebParagraph(text, body, 120), withChrome(mac)).texts();
    // One text even though the sentence needs several lines: the wrapping happens inside that
    // text.
    EXPECT_EQ(native.size(), 1u);

    NativeChrome brand = mac;
    // Brand text keeps the web line breaks under native chrome, and so does the monospaced family
    // below, each on its own.
    brand.brandText = true;
    EXPECT_GE(facetest::drawFace(WebParagraph(text, body, 120), withChrome(brand)).texts().size(), 3u);

    WebTextStyle mono = body;
    mono.family = WebFontFamily::mono;
    EXPECT_GE(facetest::drawFace(WebParagraph(text, mono, 120), withChrome(mac)).texts().size(), 3u);
}

} // namespace
} // namespace quorin
