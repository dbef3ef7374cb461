// The local rule list in WebKit's own content filter store: it compiles for every kind of
// service host, keeps views of the library off the service host and leaves other views and
// other hosts alone; and the hidden-page settings reach the views.
#include "shell/rules/LocalRules.hpp"
#include "shell/ContentRules.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/CountingServer.hpp"

using namespace quorin;
using json::Json;

namespace {

class LocalRuleList : public quorin::testing::BrowserTest {
  protected:
    LocalRuleList() { EXPECT_TRUE(server.listening()); }

    std::shared_ptr<ContentRuleList> compile(const std::string& serviceHost) {
        std::optional<std::shared_ptr<ContentRuleList>> made;
        spawn(host->loop,
              [](RunLoop& loop, std::string serviceHost, ContentRuleStore* store,
                 std::optional<std::shared_ptr<ContentRuleList>>& made) -> Task<void> {
                  made = co_await compileLocalRules(loop, std::move(serviceHost), store);
              }(host->loop, serviceHost, host->engine.ruleStore(), made));
        EXPECT_TRUE(spinUntil([&] { return made.has_value(); }));
        return made.value_or(nullptr);
    }

    // The factory asks for the lists and settings of each new view as the places service does.
    void useLocalRules(std::shared_ptr<ContentRuleList> list) {
        host->factory->contentRuleProvider = [list](const std::optional<std::string>& place, ViewRole role) {
            return ruleListsFor(list, place, role);
        };
        host->factory->configurationHooks = {configureWebView};
    }

    // A window showing the stand-in page in a new view of the place.
    void show(const std::optional<std::string>& place) {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        Bootstrap boot;
        boot.mode = place == "library" ? "local" : "account";
        boot.place = place;
        view = host->factory->makeWebView(place, ViewRole::main, boot, nullptr, {0, 0, 800, 600});
        window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), platformView().widget());
        gtk_window_present(GTK_WINDOW(window));
        view->view().load("app://quorin/");
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    // Whether a request of the page reached the server. (A WebSocket cannot be tried here: the
    // app's pages may not open plain ones at all, rules or not.)
    bool reaches() {
        const int before = server.hits;
        const auto fetched = value(
            "return await fetch(address, {mode: 'no-cors'}).then(() => 'reached', (error) => String(error));",
            {{"address", server.address()}});
        EXPECT_EQ(fetched == "reached", server.hits > before) << fetched.dump();
        return server.hits > before;
    }

    static bool featureEnabled(GtkWidget* widget, std::string_view identifier) {
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget));
        WebKitFeatureList* features = webkit_settings_get_all_features();
        std::optional<bool> enabled;
        for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
            WebKitFeature* feature = webkit_feature_list_get(features, i);
            if (identifier == webkit_feature_get_identifier(feature))
                enabled = webkit_settings_get_feature_enabled(settings, feature);
        }
        webkit_feature_list_unref(features);
        EXPECT_TRUE(enabled.has_value()) << identifier;
        return enabled.value_or(false);
    }

    quorin::testing::CountingServer server;
};

TEST_F(LocalRuleList, CompilesInTheEngineStoreForEveryKindOfServiceHost) {
    for (const std::string serviceHost :
         {"", "app.quorin.com", "App.Quorin.COM", "quorin.app", "127.0.0.1", "::1", "my-server.local"}) {
        const auto list = compile(serviceHost);
        ASSERT_TRUE(list) << serviceHost;
        EXPECT_EQ(list->identifier(), contentRuleListIdentifier(localRulesName, localRulesJSON(serviceHost)));
    }
}

TEST_F(LocalRuleList, KeepsLibraryViewsOffTheServiceHostOnly) {
    const auto loopbackService = compile("127.0.0.1");
    ASSERT_TRUE(loopbackService);
    useLocalRules(loopbackService);

    show("library");
    EXPECT_FALSE(reaches()) << "the library's view is kept off the service";
    // The app's own pages are not the service's.
    EXPECT_EQ(value("return (await fetch('/app.css')).status;"), 200);

    show("acct:someone");
    EXPECT_TRUE(reaches()) << "an account's view is not";

    // With the service elsewhere, the library's view reaches this host.
    const auto otherService = compile("localhost");
    ASSERT_TRUE(otherService);
    useLocalRules(otherService);
    show("library");
    EXPECT_TRUE(reaches());
}

TEST_F(LocalRuleList, OnlyViewsThatWorkUnseenLeaveHiddenPageThrottlingOff) {
    useLocalRules(nullptr);
    struct Case {
        std::optional<std::string> place;
        ViewRole role;
        bool throttled;
    };
    const Case cases[] = {
        {"acct:someone", ViewRole::runner, false},
        {"library", ViewRole::menuNote, false},
        {"library", ViewRole::main, true},
        {std::nullopt, ViewRole::main, true},
    };
    for (const auto& c : cases) {
        auto made = host->factory->makeWebView(c.place, c.role, Bootstrap{}, nullptr, {0, 0, 100, 100});
        auto* widget = static_cast<quorin::WebKitWebView&>(made->view()).widget();
        EXPECT_EQ(featureEnabled(widget, "HiddenPageDOMTimerThrottling"), c.throttled)
            << viewRoleName(c.role);
        EXPECT_EQ(featureEnabled(widget, "PageVisibilityBasedProcessSuppression"), c.throttled)
            << viewRoleName(c.role);
    }
}

} // namespace
