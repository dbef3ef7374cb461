/*
 * Exercises the factory that makes web views, from the engine setup and the injected script to the
 * calls and events of each page. The fixture gives it a scripted engine, so a test can read the
 * setup a view was made with, post calls as its page and see the scripts run in it. A callback
 * records the context and the weak view handed over for each view, which lets tests ask for place
 * and window even after the view is gone. Replies may need the loop, so calls pump it until one
 * comes.
 */
#include "shell/WebViewFactory.hpp"

#include "platform/WorkQueue.hpp"
#include "shell/ContentRules.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/ScriptedWebEngine.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorin;
using json::Json;
using quorin::testing::NamedRuleList;

namespace quorin {
// The tests create windows with make_shared, which needs a complete type; the contexts only pass
// pointers to them.
class Window {};
} // namespace quorin

namespace {

class WebViewFactoryTest : public ::testing::Test {
  protected:
    WebViewFactoryTest() {
        // The view's script is built from these two files: the boot marker, quotes included, gives
        // way to the boot values as JSON, and the comment marker to the text of shell-bridge.js.
        // The result reads boot = {...}; shell();
        std::ofstream(folder.path / "mac-bridge.js")
            << R"(boot = "__QUORIN_BOOT__"; /*__QUORIN_SHELL_BRIDGE__*/)";
        std::ofstream(folder.path / "shell-bridge.js") << "shell();";
        scheme = AppScheme::make(
            {WebBundle{folder.path,
                       "",
                       {},
                       [](const PagePolicyInputs&) { return std::string("default-src 'self'"); }},
             bodies, nullptr},
            loop, work);
        factory = std::make_unique<WebViewFactory>(WebViewFactory::Parts{
            loop, engine, scheme, bodies, ShellServices{loop, nullptr, nullptr, nullptr},
            BootFacts{"2.0.0", "7", "Desk", {}, nullptr}, folder.path,
            [this](const BridgeContext& context, std::weak_ptr<QuorinWebView> view) {
                // Records what each view was given and supplies no router of its own by returning
                // null. The weak pointer keeps this list from holding views alive.
                contexts.push_back(context);
                desktopViews.push_back(std::move(view));
                return nullptr;
            }});
    }

    std::shared_ptr<QuorinWebView> make(std::optional<std::string> place = "library",
                                        ViewRole role = ViewRole::main,
                                        WebViewFactory::WindowFallback fallback = nullptr) {
        Bootstrap boot;
        boot.place = place;
        boot.start = "/notes";
        return factory->makeWebView(place, role, boot, std::move(fallback), {0, 0, 480, 320});
    }

    ScriptedWebView& scripted(const QuorinWebView& view) {
        // The unchecked cast relies on the fixture's engine being the one that makes the views;
        // with another engine it would be undefined.
        return static_cast<ScriptedWebView&>(view.view());
    }

    // Posts a call as the view's own top frame and answers the reply.
    Json call(const QuorinWebView& view, const Json& message, bool ownPage = true) {
        std::optional<Json> reply;
        // The sender is what decides whether a call is accepted; passing false for ownPage
        // imitates a caller that is not the view's own page.
        const MessageSender sender{ownPage, "app", "quorin", 0};
        EXPECT_TRUE(scripted(view).post("quorin", {message.dump(), sender},
                                        [&](const Json& answer) { reply = answer; }));
        // The callback writes to a local by reference, so the reply has to be in before this
        // function returns.
        quorin::testing::pumpUntil(loop, [&] { return reply.has_value(); });
        return reply.value_or(nullptr);
    }

    // The order matters: the factory is built from the members above it and, being declared after
    // them, is destroyed before them.
    quorin::testing::TempFolder folder;
    ManualRunLoop loop;
    WorkQueue work{"com.quorin.app-scheme", 1};
    quorin::testing::ScriptedWebEngine engine;
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<AppScheme> scheme;
    std::unique_ptr<WebViewFactory> factory;
    // What each view's routers were given.
    std::vector<BridgeContext> contexts;
    std::vector<std::weak_ptr<QuorinWebView>> desktopViews;
};

TEST_F(WebViewFactoryTest, AViewGetsTheRecipe) {
    // The scheme is registered once the factory exists, before the first view is made.
    EXPECT_TRUE(engine.schemes.contains("app"));
    const auto view = make();
    ASSERT_EQ(engine.setups.size(), 1u);
    const auto& setup = engine.setups[0];
    EXPECT_EQ(setup.applicationName, "QuorinDesktop");
    EXPECT_EQ(setup.applicationVersion, "2.0.0");
    EXPECT_TRUE(setup.fullscreenEnabled);
    EXPECT_FALSE(setup.scriptsOpenWindows);
    EXPECT_FALSE(setup.mediaNeedsGesture);
    EXPECT_FALSE(setup.backForwardGestures);
    // Colour components run from 0 to 1, so the dark value 16 of 255 is about 0.063.
    EXPECT_EQ(setup.underPageLight, (Colour{1, 1, 1, 1}));
    EXPECT_EQ(setup.underPageDark, (Colour{16.0 / 255, 16.0 / 255, 17.0 / 255, 1}));

    ASSERT_EQ(scripted(*view).userScripts().size(), 1u);
    const auto& script = scripted(*view).userScripts()[0];
    // Running at document start puts the boot values in place before the page's own scripts, and
    // the main-frame limit keeps them out of embedded frames.
    EXPECT_TRUE(script.mainFrameOnly);
    EXPECT_EQ(script.time, UserScript::Time::documentStart);
    EXPECT_TRUE(script.source.starts_with("boot = {")) << script.source;
    EXPECT_TRUE(script.source.ends_with("}; shell();")) << script.source;
    // The JSON writer escapes slashes, so the start path "/notes" appears in the script as
    // "\/notes".
    EXPECT_NE(script.source.find(R"("start":"\/notes")"), std::string::npos);
    EXPECT_EQ(view->place, "library");
    EXPECT_EQ(view->role(), ViewRole::main);
    EXPECT_EQ(view->frame, (ViewFrame{0, 0, 480, 320}));
    EXPECT_FALSE(view->loaded());
}

TEST_F(WebViewFactoryTest, EachViewAnswersItsOwnCallsAndEvents) {
    const auto first = make();
    const auto second = make("acct:u1");
    const auto reply =
        call(*first, {{"plugin", "QuorinHost"}, {"method", "ping"}, {"options", {{"echo", 5}}}});
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    // The result is JSON text inside the JSON reply, hence the second parse. The version is the
    // one from the fixture's boot facts.
    EXPECT_EQ(json::parse(reply["json"].get<std::string>()),
              (Json{{"pong", true}, {"version", "2.0.0"}, {"echo", 5}}));
    // The method exists and works for the first view; the sender alone causes the refusal.
    EXPECT_EQ(call(*second, {{"plugin", "QuorinHost"}, {"method", "ping"}}, false)["error"]["code"],
              "not_allowed");

    second->events()->emit("QuorinShell", "libraryChanges", {{"changes", Json::array()}});
    EXPECT_TRUE(scripted(*first).functionCalls().empty());
    ASSERT_EQ(scripted(*second).functionCalls().size(), 1u);
    EXPECT_EQ(scripted(*second).functionCalls()[0].arguments["event"], "libraryChanges");
}

TEST_F(WebViewFactoryTest, RegistriesReachOnlyLaterViewsAndListsComeInOrder) {
    // Made before anything is registered, this view is setups[0] and must stay untouched; the one
    // made at the end is setups[1].
    make();
    std::vector<std::pair<std::optional<std::string>, ViewRole>> hooked;
    // Hooks get the setup by reference, and their changes reach the engine: the flag set here
    // shows up in setups[1].
    factory->configurationHooks.push_back(
        [&](WebViewSetup& setup, const std::optional<std::string>& place, ViewRole role) {
            hooked.emplace_back(place, role);
            setup.mediaNeedsGesture = true;
        });
    factory->contentRuleLists.push_back(std::make_shared<NamedRuleList>("global"));
    factory->contentRuleProvider = [](const std::optional<std::string>&, ViewRole) {
        return std::vector<std::shared_ptr<ContentRuleList>>{std::make_shared<NamedRuleList>("one"),
                                                             std::make_shared<NamedRuleList>("two")};
    };
    std::vector<ViewRole> observed;
    factory->viewMadeObservers.push_back([&](const std::shared_ptr<QuorinWebView>& view) {
        observed.push_back(view->role());
        // A view is already listed when its observers run, so they can look it up through the
        // factory.
        EXPECT_EQ(factory->views().back(), view);
    });
    make(std::nullopt, ViewRole::runner);

    EXPECT_TRUE(engine.setups[0].ruleLists.empty());
    EXPECT_FALSE(engine.setups[0].mediaNeedsGesture);
    std::vector<std::string> names;
    for (const auto& list : engine.setups[1].ruleLists)
        names.push_back(list->identifier());
    // Lists registered on the factory come first, followed by the provider's in the order it
    // returned them.
    EXPECT_EQ(names, (std::vector<std::string>{"global", "one", "two"}));
    EXPECT_TRUE(engine.setups[1].mediaNeedsGesture);
    EXPECT_EQ(hooked, (std::vector<std::pair<std::optional<std::string>, ViewRole>>{
                          {std::nullopt, ViewRole::runner}}));
    EXPECT_EQ(observed, std::vector<ViewRole>{ViewRole::runner});
}

TEST_F(WebViewFactoryTest, TheRoutersAskTheViewForItsPlaceAndWindow) {
    auto fallback = std::make_shared<Window>();
    auto view = make("library", ViewRole::quickAdd, [fallback] { return fallback; });
    auto hidden = make(std::nullopt, ViewRole::runner);
    ASSERT_EQ(contexts.size(), 2u);
    // Both views are made before this reference is taken, since another make would grow the vector
    // and could leave it dangling.
    const auto& context = contexts[0];
    EXPECT_EQ(context.events, view->events());
    ASSERT_EQ(desktopViews.size(), 2u);
    EXPECT_EQ(desktopViews[0].lock(), view);
    EXPECT_EQ(desktopViews[1].lock(), hidden);

    EXPECT_EQ(context.place(), "library");
    // The context reads the place at each call and keeps no copy, so a page that changes place is
    // followed without a new router.
    view->place = "acct:u2";
    EXPECT_EQ(context.place(), "acct:u2");

    EXPECT_EQ(context.window(), fallback);
    auto own = std::make_shared<Window>();
    view->setWindow(own);
    EXPECT_EQ(context.window(), own);
    // Dropping the test's pointer is enough to bring the fallback back, so the view does not own
    // its window; whoever sets one must keep it alive.
    own.reset();
    EXPECT_EQ(context.window(), fallback);
    EXPECT_EQ(contexts[1].window(), nullptr);

    // Nothing else owns the view, the factory included. Its place is gone with it, but the
    // fallback window still answers, because the context can reach that without the view.
    view.reset();
    EXPECT_TRUE(desktopViews[0].expired());
    EXPECT_EQ(context.place(), std::nullopt);
    EXPECT_EQ(context.window(), fallback);
    EXPECT_EQ(factory->views(), std::vector<std::shared_ptr<QuorinWebView>>{hidden});
}

TEST_F(WebViewFactoryTest, WithoutBridgeResourcesTheViewIsStillMade) {
    // One missing file is enough to leave out the whole script, even with mac-bridge.js still
    // there. Calls posted to the native side keep working.
    std::filesystem::remove(folder.path / "shell-bridge.js");
    const auto view = make();
    EXPECT_TRUE(scripted(*view).userScripts().empty());
    EXPECT_EQ(call(*view, {{"plugin", "QuorinHost"}, {"method", "ping"}})["ok"], true);
}

TEST_F(WebViewFactoryTest, OfflineRulesAreAddedOnlyWhenOffline) {
    // The online pass comes first; the single list found at the end therefore shows that it added
    // nothing.
    for (bool offline : {false, true}) {
        quorin::testing::Outcome<void> outcome;
        spawn(loop, quorin::testing::capture(factory->installOfflineRules(offline), outcome));
        // The outcome is local to this round, so the task must finish before the round ends.
        quorin::testing::pumpUntil(loop, [&] { return outcome.done; });
    }
    ASSERT_EQ(factory->contentRuleLists.size(), 1u);
    // The identifier is derived from the rules as well as from the base name.
    EXPECT_EQ(factory->contentRuleLists[0]->identifier(),
              contentRuleListIdentifier(offlineRulesBase, offlineRules));
    EXPECT_EQ(engine.store.compiled.at(0).second, offlineRules);
}

} // namespace
