/*
 * Checks how a web-styled text gets its lines: natively from WebPrettyWrap at first, then from a
 * WebLineLayout cache once its requester has answered. The wrappedLines tests use a private cache
 * on a hand-run loop, so they decide when an answer arrives. The view tests compare the drawn text
 * commands with what WebPrettyWrap gives for the same width. The live tests go through the shared
 * cache and the default GLib main context, so their fixture installs a requester before each test
 * and removes it afterwards.
 */
#include "design/WebPrettyText.hpp"

#include "design/NativeChrome.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/ViewDriver.hpp"

#include <glib.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// The hyphen in Saiho-ji stands between two letters, so native wrapping may cut the text there as
// well as at spaces.
const std::string text = "Reservations open two months ahead, so book Saiho-ji early.";
const WebTextStyle body = WebTextStyle::role(WebTypeRole::body);

class WebPrettyTextLines : public ::testing::Test {
  protected:
    Lines shown(const WebTextStyle& style, WebWrap wrap, double width) {
        return WebPrettyText::wrappedLines(text, style, wrap, width, cache, source);
    }
    // Installs a requester that records each request in asked and gives the same answers to every
    // one.
    void answerWith(std::vector<Lines> answers) {
        cache.setRequester([this, answers](WebLineLayout::Style style, std::vector<std::string> texts) {
            asked.emplace_back(style, texts);
            // The answers go in as a parameter because a coroutine keeps its parameters in its own
            // frame, while captures would belong to this temporary lambda and end with the
            // statement.
            return [](std::vector<Lines> answers) -> Task<std::vector<Lines>> { co_return answers; }(answers);
        });
    }

    const ui::FontSource& source = *testing::bundledFontSource();
    // Declared before the cache because members are built in declaration order and the cache's
    // constructor takes the loop.
    ManualRunLoop loop;
    WebLineLayout cache{loop};
    std::vector<std::pair<WebLineLayout::Style, std::vector<std::string>>> asked;
};

TEST_F(WebPrettyTextLines, WithoutARequesterTheNativeWrappingOfTheKind) {
    EXPECT_EQ(shown(body, WebWrap::pretty, 160), WebPrettyWrap::lines(text, body, 160, 0.85, source));
    EXPECT_EQ(shown(body, WebWrap::balance, 160), WebPrettyWrap::balanced(text, body, 160, source));
    EXPECT_EQ(shown(body, WebWrap::greedy, 160), WebPrettyWrap::greedy(text, body, 160, source));
    // For pretty wrapping, a width of zero or less gives the whole text as one line.
    EXPECT_EQ(shown(body, WebWrap::pretty, 0), Lines{text});
    EXPECT_EQ(shown(body, WebWrap::pretty, -5), Lines{text});
    // Nothing was left to run, so without a requester the calls above queued no work.
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST_F(WebPrettyTextLines, TheCachesAnswerOnceItArrives) {
    answerWith({{"Reservations open", "two months ahead,", "so book Saiho-ji early."}});
    const Lines native = WebPrettyWrap::lines(text, body, 160, 0.85, source);
    // The first call returns the native lines at once and leaves the request pending; the answer
    // can only show after the loop has run.
    EXPECT_EQ(shown(body, WebWrap::pretty, 160), native);
    loop.runUntilIdle();
    EXPECT_EQ(shown(body, WebWrap::pretty, 160),
              (Lines{"Reservations open", "two months ahead,", "so book Saiho-ji early."}));
    // Two calls with the same text, style and width led to a single request.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, lineLayoutStyle(body, WebWrap::pretty, 160));
}

TEST_F(WebPrettyTextLines, AnEmptyAnswerFallsBackToNativeWrapping) {
    // The outer list holds one answer, and that answer has no lines.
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
    // Running the loop gives a queued request its chance to reach asked; without this the check
    // below would prove little.
    loop.runUntilIdle();
    EXPECT_TRUE(asked.empty());
}

// Lengths are rounded before they reach the cache, and not all alike: the spacing -0.0961 keeps
// three decimals as -0.096, while the width 200.004 becomes 200, which three decimals would not
// give. The system family is asked for as sans.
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
    // The view is offered 300 but has a fixed width of 160, and its lines must follow the 160.
    const auto face = facetest::drawFace(
        WebPrettyText("title", text, body, WebTextAlignment::leading, WebWrap::pretty, 160),
        facetest::faceEnvironment(), {300, std::nullopt});
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), lines.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].layout->lines().front().text, lines[i]);
}

TEST(WebPrettyTextView, WithoutAWidthYetThePlaceholderIsTheWholeTextWrappedBySystem) {
    const auto face = facetest::drawFace(WebPrettyText("title", text, body), facetest::faceEnvironment(),
                                         {160, std::nullopt});
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0].layout->lines().size(), 2u);
}

// Under native chrome even a fixed width leaves the wrapping to a single text, while mono still
// draws one text per line.
TEST(WebPrettyTextView, NativeChromeWrapsOneTextUnlessMono) {
    ui::Environment environment = facetest::faceEnvironment();
    setNativeChrome(
        environment,
        NativeChrome{22, 15, 13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06}, false, false});
    const WebPrettyText fixed("title", text, body, WebTextAlignment::leading, WebWrap::pretty, 160);
    EXPECT_EQ(facetest::drawFace(fixed, environment, {300, std::nullopt}).texts().size(), 1u);
    WebTextStyle mono = body;
    mono.family = WebFontFamily::mono;
    EXPECT_GE(facetest::drawFace(
                  WebPrettyText("title", text, mono, WebTextAlignment::leading, WebWrap::pretty, 160),
                  environment, {300, std::nullopt})
                  .texts()
                  .size(),
              2u);
}

// A live host: the width comes from the layout's report and the cache's answer redraws.
class WebPrettyTextLive : public ::testing::Test {
  protected:
    // The view under test takes no cache argument, so the requester goes on the shared one. It
    // gives one answer per text, with words that no wrapping of the real text could produce.
    void SetUp() override {
        WebLineLayout::shared().setRequester([this](WebLineLayout::Style style,
                                                    std::vector<std::string> texts) {
            widthsAsked.push_back(style.width);
            std::vector<Lines> answers(texts.size(), Lines{"answered first", "answered second"});
            return [](std::vector<Lines> answers) -> Task<std::vector<Lines>> { co_return answers; }(answers);
        });
        driver.host().setEnvironment(facetest::faceEnvironment());
    }
    void TearDown() override {
        // The requester captures this fixture, so it must go before the fixture does; relieving
        // the cache keeps its answers from reaching the next test.
        WebLineLayout::shared().setRequester({});
        WebLineLayout::shared().relieve();
    }
    // Lets the cache's flush and answers run on the main loop, then the host catch up.
    void settle() {
        // The first advance lays the view out so that its width is reported, the non-blocking loop
        // runs until nothing is left to dispatch, and the second advance takes in the answer.
        driver.advance(0);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        driver.advance(0);
    }
    // Flattens the drawn texts to their lines, so the result is the same for one wrapped text as
    // for one text per line.
    std::vector<std::string> shownLines() {
        std::vector<facetest::Drawn> drawn;
        const ui::DisplayList list = driver.host().draw();
        facetest::collect(list, 1, drawn);
        std::vector<std::string> lines;
        for (const facetest::Drawn& item : drawn)
            if (const auto* command = std::get_if<ui::TextCommand>(item.command))
                for (const auto& line : command->layout->lines())
                    lines.push_back(line.text);
        return lines;
    }

    std::vector<double> widthsAsked;
    ui::ViewDriver driver{[] { return ui::View(WebPrettyText("title", text, body)); }, {300, 400}};
};

TEST_F(WebPrettyTextLive, TheReportedWidthWrapsAndTheAnswerRedraws) {
    // Advancing without running the main context reports the width but lets no answer in.
    driver.advance(0);
    EXPECT_EQ(shownLines(), WebPrettyWrap::lines(text, body, 300, 0.85, *testing::bundledFontSource()))
        << "the native wrapping at the reported width until the cache answers";
    settle();
    EXPECT_EQ(widthsAsked, std::vector<double>{300});
    EXPECT_EQ(shownLines(), (Lines{"answered first", "answered second"}));
}

TEST_F(WebPrettyTextLive, OnlyAWidthChangeOfMoreThanHalfAPointReWraps) {
    settle();
    // A change of exactly 0.5 does not count; the later change to 200 does.
    driver.host().setSize({300.5, 400});
    settle();
    EXPECT_EQ(widthsAsked, std::vector<double>{300}) << "within 0.5 the view is unchanged";
    driver.host().setSize({200, 400});
    settle();
    EXPECT_EQ(widthsAsked, (std::vector<double>{300, 200}));
    // The requester goes first, so the redraw that relieving causes cannot ask again and the
    // native lines stay.
    WebLineLayout::shared().setRequester({});
    WebLineLayout::shared().relieve();
    driver.advance(0);
    EXPECT_EQ(shownLines(), WebPrettyWrap::lines(text, body, 200, 0.85, *testing::bundledFontSource()))
        << "a relieved cache redraws its readers with the native wrapping";
}

} // namespace
} // namespace quorin
