// How the program sets up its web views around the page: main and quick-add pages draw no
// background of their own, the hidden menu-bar note page may be slowed only while it is ready
// and idle, and every page checks spelling as the person types.
#include "shell/ShellPlaces.hpp"
#include "tests/browser/BrowserFixture.hpp"

#include <webkit/webkit.h>

using namespace quorin;
using json::Json;

namespace {

class PageLook : public quorin::testing::BrowserTest {
  protected:
    static GdkRGBA background(const QuorinWebView& page) {
        GdkRGBA colour;
        webkit_web_view_get_background_color(static_cast<quorin::WebKitWebView&>(page.view()).webKitView(),
                                             &colour);
        return colour;
    }
    // Whether WebKit may slow the page's timers while nobody sees it.
    static bool timersMaySlow(const QuorinWebView& page) {
        auto* settings =
            webkit_web_view_get_settings(static_cast<quorin::WebKitWebView&>(page.view()).webKitView());
        bool enabled = false;
        WebKitFeatureList* features = webkit_settings_get_all_features();
        for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
            WebKitFeature* feature = webkit_feature_list_get(features, i);
            if (std::string_view(webkit_feature_get_identifier(feature)) == "HiddenPageDOMTimerThrottling")
                enabled = webkit_settings_get_feature_enabled(settings, feature);
        }
        webkit_feature_list_unref(features);
        return enabled;
    }
    Json desktopCall(const std::string& method, const Json& options) {
        return value("return await quorinHost.desktop(method, options);",
                     {{"method", method}, {"options", options}});
    }
};

TEST_F(PageLook, MainAndQuickAddPagesDrawNoBackgroundOfTheirOwn) {
    config.appDefaults().set(std::string(shellModeKey), "local");
    startPlaces();
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(background(*view).alpha, 0);

    host->windows->quickAdd();
    ASSERT_TRUE(host->quickAdd->view());
    EXPECT_EQ(background(*host->quickAdd->view()).alpha, 0);

    EXPECT_EQ(desktopCall("floatNote", {{"id", "note1"}}), Json::object());
    const auto floating = host->floats->find("note1");
    ASSERT_TRUE(floating);
    EXPECT_EQ(background(*floating->view()).alpha, 1) << "a floating note keeps its own";

    // Drawing its own again brings back the colour it had.
    const auto own = background(*floating->view());
    floating->view()->view().setDrawsBackground(false);
    EXPECT_EQ(background(*floating->view()).alpha, 0);
    floating->view()->view().setDrawsBackground(true);
    const auto back = background(*floating->view());
    EXPECT_TRUE(back.red == own.red && back.green == own.green && back.blue == own.blue && back.alpha == 1);
}

TEST_F(PageLook, TheMenuBarNotesHiddenPageMaySlowOnlyOnceReady) {
    startPlaces();
    view = host->menuBarNote->ensureView();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // The stand-in page says it is ready as it loads; it takes that back first.
    value("window.__quorinMenuNoteReady = false; return true;");
    EXPECT_TRUE(spinUntil([&] { return !host->menuBarNote->pageReady(); }));
    EXPECT_FALSE(timersMaySlow(*view)) << "not ready";
    value("window.__quorinMenuNoteReady = true; return true;");
    EXPECT_TRUE(spinUntil([&] { return host->menuBarNote->pageReady(); }));
    EXPECT_TRUE(timersMaySlow(*view)) << "ready and idle";
    value("window.__quorinMenuNoteReady = false; return true;");
    EXPECT_TRUE(spinUntil([&] { return !host->menuBarNote->pageReady(); }));
    EXPECT_FALSE(timersMaySlow(*view)) << "no longer ready";
}

TEST_F(PageLook, PagesCheckSpellingInThePersonsLanguages) {
    auto* context = host->engine.context();
    const auto& languages = host->spelling->languages();
    if (languages.empty()) GTEST_SKIP() << "no dictionary is installed";
    // The dictionaries load off the main thread; pages get their languages once they are in.
    ASSERT_TRUE(spinUntil([&] { return webkit_web_context_get_spell_checking_enabled(context); }));
    std::vector<std::string> checked;
    for (const auto* const* language = webkit_web_context_get_spell_checking_languages(context);
         language && *language; ++language)
        checked.emplace_back(*language);
    EXPECT_EQ(checked, languages);
}

} // namespace
