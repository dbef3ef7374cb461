#include "shell/sharing/ShareItem.hpp"

#include "shell/BridgeError.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::desktop;
using json::Json;

namespace {

BridgeError failureOf(const Json& options) {
    try {
        shareRequest(options);
    } catch (const BridgeError& error) {
        return error;
    }
    return BridgeError("", "");
}

TEST(ShareRequest, TheItemIsReadWithinItsLimits) {
    const std::string longTitle(301, 't');
    const std::string longText(1'000'001, 'x');
    const std::string longName(201, 'n');
    const auto request = shareRequest({{"title", longTitle}, {"text", longText}, {"fileName", longName}});
    EXPECT_EQ(request.item.title.size(), 300u);
    EXPECT_EQ(request.item.text->size(), 1'000'000u);
    EXPECT_EQ(request.item.fileName->size(), 200u);
    EXPECT_FALSE(request.item.url);
    EXPECT_FALSE(request.anchor);
}

TEST(ShareRequest, OnlyLowerCaseWebLinksCount) {
    const struct {
        const char* name;
        Json url;
        std::optional<std::string> kept;
    } cases[] = {
        {"https", "https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"http", "http://example.com", "http://example.com"},
        {"ftp", "ftp://example.com/file", std::nullopt},
        {"capital scheme", "HTTPS://example.com", std::nullopt},
        {"mixed case scheme", "Http://example.com", std::nullopt},
        {"not a link", "not a link at all", std::nullopt},
        {"javascript", "javascript:alert(1)", std::nullopt},
        {"a number", 42, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(webLinkOption({{"url", each.url}}, "url"), each.kept);
        if (each.kept)
            EXPECT_EQ(shareRequest({{"url", each.url}}).item.url, each.kept);
        else
            EXPECT_EQ(failureOf({{"url", each.url}}),
                      BridgeError("invalid_argument", "There's nothing to share."));
    }
}

TEST(ShareRequest, NothingToShareIsRefused) {
    const BridgeError nothing("invalid_argument", "There's nothing to share.");
    EXPECT_EQ(failureOf(Json::object()), nothing);
    EXPECT_EQ(failureOf({{"text", ""}}), nothing);
    EXPECT_EQ(failureOf({{"text", 5}, {"title", "Plan"}}), nothing);
    EXPECT_EQ(failureOf({{"text", ""}, {"url", "ftp://example.com"}}), nothing);
    const auto link = shareRequest({{"text", ""}, {"url", "https://example.com"}});
    EXPECT_EQ(link.item.url, "https://example.com");
    EXPECT_EQ(link.item.text, "");
}

TEST(ShareRequest, TheAnchorIsARectangleOrAPoint) {
    const struct {
        const char* name;
        Json options;
        std::optional<DesktopRect> anchor;
    } cases[] = {
        {"a rectangle",
         {{"rect", {{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}}}},
         DesktopRect{10, 20, 30, 40}},
        {"an empty rectangle is 1 by 1",
         {{"rect", {{"x", 10}, {"y", 20}, {"width", 0}, {"height", 0}}}},
         DesktopRect{10, 20, 1, 1}},
        {"a rectangle without height falls back to x and y",
         {{"rect", {{"x", 10}, {"y", 20}, {"width", 30}}}, {"x", 5}, {"y", 6}},
         DesktopRect{5, 6, 1, 1}},
        {"a Boolean field falls back to x and y",
         {{"rect", {{"x", true}, {"y", 20}, {"width", 30}, {"height", 40}}}, {"x", 5}, {"y", 6}},
         DesktopRect{5, 6, 1, 1}},
        {"a point", {{"x", 1.5}, {"y", 2.5}}, DesktopRect{1.5, 2.5, 1, 1}},
        {"a point without y", {{"x", 1.5}}, std::nullopt},
        {"a Boolean point", {{"x", false}, {"y", 2}}, std::nullopt},
        {"nothing", Json::object(), std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto options = each.options;
        options["text"] = "Shared";
        EXPECT_EQ(shareRequest(options).anchor, each.anchor);
    }
}

TEST(ShareTarget, OnlyMainPagesDeclareATarget) {
    const Json target = {{"target", {{"title", std::string(301, 'p')}, {"url", "https://example.com/n/1"}}}};
    const auto declared = shareTarget(target, ViewRole::main);
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->title.size(), 300u);
    EXPECT_EQ(declared->url, "https://example.com/n/1");
    for (const auto role : {ViewRole::quickAdd, ViewRole::floating, ViewRole::menuNote, ViewRole::runner})
        EXPECT_FALSE(shareTarget(target, role)) << viewRoleName(role);
    EXPECT_FALSE(shareTarget(Json::object(), ViewRole::main));
    EXPECT_FALSE(shareTarget({{"target", "Plan"}}, ViewRole::main));
    EXPECT_EQ(shareTarget({{"target", {{"url", "mailto:a@b.c"}}}}, ViewRole::main),
              (ShareTarget{"", std::nullopt}));
}

TEST(PageShareItem, ThePagesAnswerGivesTheItem) {
    const struct {
        const char* name;
        Json answer;
        std::optional<ShareItem> item;
    } cases[] = {
        {"declined", {{"ok", false}, {"text", "x"}}, std::nullopt},
        {"timed out", {{"ok", false}, {"message", "Quorin didn't answer in time."}}, std::nullopt},
        {"no text", {{"title", "Plan"}}, std::nullopt},
        {"text that is no string", {{"text", 3}}, std::nullopt},
        {"untitled", {{"text", "x"}}, ShareItem{"", "x", std::nullopt, "Untitled"}},
        {"titled with a link",
         {{"ok", true}, {"text", "x"}, {"title", "Plan"}, {"url", "https://e.com"}},
         ShareItem{"Plan", "x", "https://e.com", "Plan"}},
        {"a link of another scheme",
         {{"text", "x"}, {"url", "file:///etc/passwd"}},
         ShareItem{"", "x", std::nullopt, "Untitled"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(pageShareItem(each.answer), each.item);
    }
}

} // namespace
