#include "shell/ShellFetchMethods.hpp"

#include "platform/GLibRunLoop.hpp"
#include "shell/ShellPlaces.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/shell/fetch/FeedSite.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

class ShellFetchMethodsTest : public ::testing::Test {
  protected:
    ShellFetchMethodsTest() { places.modes["acct:user_1"] = "account"; }

    ShellCall call(const std::string& method, Json options, const std::string& place) {
        return ShellCall{method, std::move(options), CallContext{place}, services, bridge};
    }
    Json calendar(Json options, const std::string& place = "library") {
        return finish(shellMethods::httpCalendar(call("httpCalendar", std::move(options), place),
                                                 site.fetches(), places));
    }
    Json preview(Json options, const std::string& place = "library") {
        return finish(
            shellMethods::httpPreview(call("httpPreview", std::move(options), place), site.fetches()));
    }

    FeedSite site;
    GLibRunLoop loop;
    ScriptedPlaces places;
    ShellServices services{loop, nullptr, nullptr, nullptr};
    BridgeContext bridge;
};

TEST_F(ShellFetchMethodsTest, PagesOfAccountsGetAnErrorAndNothingIsFetched) {
    site.answer("/feed.ics", 200, "BEGIN:VCALENDAR");
    EXPECT_EQ(calendar({{"url", site.url("/feed.ics")}}, "acct:user_1"),
              (Json{{"kind", "error"},
                    {"message", "Couldn't load this calendar: the address couldn't be reached."}}));
    EXPECT_EQ(site.requests(), 0u);
}

TEST_F(ShellFetchMethodsTest, TheLibrarysPageGetsTheFeed) {
    site.answer("/feed.ics", 200, "BEGIN:VCALENDAR", {{"ETag", "\"v1\""}});
    EXPECT_EQ(
        calendar({{"url", site.url("/feed.ics")}}),
        (Json{{"kind", "ok"}, {"text", "BEGIN:VCALENDAR"}, {"etag", "\"v1\""}, {"lastModified", nullptr}}));
}

TEST_F(ShellFetchMethodsTest, OnlyTextValidatorsOfAnObjectPreviousAreSent) {
    struct Case {
        Json previous;
        std::optional<std::string> etag;
        std::optional<std::string> lastModified;
    };
    const std::vector<Case> cases = {
        {Json{{"etag", "\"v1\""}}, "\"v1\"", std::nullopt},
        {Json{{"lastModified", "Tue, 15 Dec 2026 10:00:00 GMT"}}, std::nullopt,
         "Tue, 15 Dec 2026 10:00:00 GMT"},
        {Json{{"etag", 5}, {"lastModified", true}}, std::nullopt, std::nullopt},
        {Json("\"v1\""), std::nullopt, std::nullopt},
        {Json::array({"\"v1\""}), std::nullopt, std::nullopt},
    };
    site.answer("/feed.ics", 304, "");
    for (std::size_t n = 0; n < cases.size(); ++n) {
        EXPECT_EQ(calendar({{"url", site.url("/feed.ics")}, {"previous", cases[n].previous}}),
                  (Json{{"kind", "notModified"}}));
        EXPECT_EQ(site.requestHeader(n, "If-None-Match"), cases[n].etag) << cases[n].previous.dump();
        EXPECT_EQ(site.requestHeader(n, "If-Modified-Since"), cases[n].lastModified)
            << cases[n].previous.dump();
    }
}

TEST_F(ShellFetchMethodsTest, AMissingOrWrongUrlIsRefused) {
    const Json refused{{"kind", "error"},
                       {"message", "Quorin can only subscribe to public https calendar links."}};
    EXPECT_EQ(calendar(Json::object()), refused);
    EXPECT_EQ(calendar({{"url", 42}}), refused);
    EXPECT_EQ(preview(Json::object()), (Json{{"value", nullptr}}));
}

TEST_F(ShellFetchMethodsTest, APreviewAnswersTheTextOrNullFromAnyPage) {
    site.answer("/page", 200, "<p>Hi</p>", {{"Content-Type", "text/html"}});
    site.answer("/data", 200, "{}", {{"Content-Type", "application/json"}});
    EXPECT_EQ(preview({{"url", site.url("/page")}}, "acct:user_1"), (Json{{"value", "<p>Hi</p>"}}));
    EXPECT_EQ(preview({{"url", site.url("/data")}}), (Json{{"value", nullptr}}));
}

} // namespace
