#include "design/WebPrettyText.hpp"

#include "design/NativeChrome.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

const std::string text = "Reservations open two months ahead, so book Saiho-ji early.";
const WebTextStyle body = WebTextStyle::role(WebTypeRole::body);

class WebPrettyTextLines : public ::testing::Test {
  protected:
    Lines shown(const WebTextStyle& style, WebWrap wrap, double width) {
        return WebPrettyText::wrappedLines(text, style, wrap, width, cache, source);
    }
    void answerWith(std::vector<Lines> answers) {
        cache.setRequester([this, answers](WebLineLayout::Style style, std::vector<std::string> texts) {
            asked.emplace_back(style, texts);
            return [](std::vector<Lines> answers) -> Task<std::vector<Lines>> { co_return answers; }(answers);
        });
    }

    const ui::FontSource& source = *testing::bundledFontSource();
    ManualRunLoop loop;
    WebLineLayout cache{loop};
    std::vector<std::pair<WebLineLayout::Style, std::vector<std::string>>> asked;
};

TEST_F(WebPrettyTextLines, WithoutARequesterTheNativeWrappingOfTheKind) {
    EXPECT_EQ(shown(body, WebWrap::pretty, 160), WebPrettyWrap::lines(text, body, 160, 0.85, source));
    EXPECT_EQ(shown(body, WebWrap::balance, 160), WebPrettyWrap::balanced(text, body, 160, source));
    EXPECT_EQ(shown(body, WebWrap::greedy, 160), WebPrettyWrap::greedy(text, body, 160, source));
    EXPECT_EQ(shown(body, WebWrap::pretty, 0), Lines{text});
    EXPECT_EQ(shown(body, WebWrap::pretty, -5), Lines{text});
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST_F(WebPrettyTextLines, TheCachesAnswerOnceItArrives) {
    answerWith({{"Reservations open", "two months ahead,", "so book Saiho-ji early."}});
    const Lines native = WebPrettyWrap::lines(text, body, 160, 0.85, source);
    EXPECT_EQ(shown(body, WebWrap::pretty, 160), native);
    loop.runUntilIdle();
    EXPECT_EQ(shown(body, WebWrap::pretty, 160),
              (Lines{"Reservations open", "two months ahead,", "so book Saiho-ji early."}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, lineLayoutStyle(body, WebWrap::pretty, 160));
}

TEST_F(WebPrettyTextLines, AnEmptyAnswerFallsBackToNativeWrapping) {
    answerWith({{}});
    shown(body, WebWrap::greedy, 160);
    loop.runUntilIdle();
    EXPECT_EQ(shown(body, WebWrap::greedy, 160), WebPrettyWrap::greedy(text, body, 160, source));
}

TEST_F(WebPrettyTextLines, MonoNeverAsksTheCache) {
    answerWith({{"x"}});
    WebTextStyle mono = body;
    mono.family = WebFontFamily::mono;
    shown(mono, WebWrap::pretty, 160);
    loop.runUntilIdle();
    EXPECT_TRUE(asked.empty());
}

TEST(WebPrettyTextStyle, FamilyWrapAndRoundedLengths) {
    using Style = WebLineLayout::Style;
    struct Case {
        WebFontFamily family;
        WebWrap wrap;
        Style::Family expectedFamily;
        Style::Wrap expectedWrap;
    };
    const Case cases[] = {
        {WebFontFamily::sans, WebWrap::pretty, Style::Family::sans, Style::Wrap::pretty},
        {WebFontFamily::display, WebWrap::balance, Style::Family::display, Style::Wrap::balance},
        {WebFontFamily::system, WebWrap::greedy, Style::Family::sans, Style::Wrap::wrap},
    };
    for (const Case& c : cases) {
        const WebTextStyle style{c.family, 13.00041, 18, 550, -0.0961};
        const Style made = lineLayoutStyle(style, c.wrap, 200.004);
        EXPECT_EQ(made.family, c.expectedFamily);
        EXPECT_EQ(made.wrap, c.expectedWrap);
        EXPECT_DOUBLE_EQ(made.size, 13);
        EXPECT_DOUBLE_EQ(made.letterSpacing, -0.096);
        EXPECT_DOUBLE_EQ(made.width, 200);
        EXPECT_DOUBLE_EQ(made.weight, 550);
        EXPECT_FALSE(made.pre);
        EXPECT_EQ(made.clamp, std::nullopt);
    }
}

TEST(WebPrettyTextView, AFixedWidthDrawsOneUnwrappedTextPerLine) {
    const auto lines = WebPrettyWrap::lines(text, body, 160, 0.85, *testing::bundledFontSource());
    ASSERT_GE(lines.size(), 2u);
    const auto face =
        facetest::drawFace(WebPrettyText(text, body, WebTextAlignment::leading, WebWrap::pretty, 160),
                           facetest::faceEnvironment(), {300, std::nullopt});
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), lines.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].layout->lines().front().text, lines[i]);
}

TEST(WebPrettyTextView, WithoutAWidthYetThePlaceholderIsTheWholeTextWrappedBySystem) {
    const auto face =
        facetest::drawFace(WebPrettyText(text, body), facetest::faceEnvironment(), {160, std::nullopt});
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0].layout->lines().size(), 2u);
}

TEST(WebPrettyTextView, NativeChromeWrapsOneTextUnlessMono) {
    ui::Environment environment = facetest::faceEnvironment();
    setNativeChrome(
        environment,
        NativeChrome{22, 15, 13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06}, false, false});
    const WebPrettyText fixed(text, body, WebTextAlignment::leading, WebWrap::pretty, 160);
    EXPECT_EQ(facetest::drawFace(fixed, environment, {300, std::nullopt}).texts().size(), 1u);
    WebTextStyle mono = body;
    mono.family = WebFontFamily::mono;
    EXPECT_GE(facetest::drawFace(WebPrettyText(text, mono, WebTextAlignment::leading, WebWrap::pretty, 160),
                                 environment, {300, std::nullopt})
                  .texts()
                  .size(),
              2u);
}

} // namespace
} // namespace quorin
