#include "shell/sharing/Sharing.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/shell/BridgeOutcomes.hpp"
#include "tests/support/ScriptedPrinter.hpp"
#include "tests/support/ScriptedShareChooser.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::desktop;
using namespace quorin::testing;
using json::Json;

namespace {

class SharingTest : public ::testing::Test {
  protected:
    SharingTest() {
        registerDesktopMethods(methods, extras, asks);
        registerSharingMethods(methods, sharing);
    }

    std::shared_ptr<QuorinWebView> makeView(ViewRole role = ViewRole::main, std::string title = "") {
        auto web = std::make_shared<ScriptedWebView>();
        web->setTitle(std::move(title));
        auto events = ViewEvents::make(loop);
        events->setView(web);
        return std::make_shared<QuorinWebView>("library", role, ViewFrame{}, web, events);
    }
    std::shared_ptr<DesktopRouter> routerFor(const std::shared_ptr<QuorinWebView>& view) {
        BridgeContext context{[] { return std::optional<std::string>("library"); }, nullptr, view->events()};
        return std::make_shared<DesktopRouter>(
            DesktopRouter::Parts{context, view, methods, state, defaults, services});
    }
    Json answer(DesktopRouter& router, const std::string& method, const Json& options = Json::object()) {
        return answerOf(runToEnd(loop, router.routeDesktopCall(method, options)), method);
    }
    BridgeError failure(DesktopRouter& router, const std::string& method, const Json& options) {
        return failureOf(runToEnd(loop, router.routeDesktopCall(method, options)), method);
    }
    // The commands the page of the view was sent.
    static std::vector<Json> commands(const QuorinWebView& view) {
        std::vector<Json> sent;
        for (const auto& each : static_cast<ScriptedWebView&>(view.view()).functionCalls())
            if (each.arguments.value("event", "") == "command") sent.push_back(each.arguments["data"]);
        return sent;
    }
    void pageAnswers(const QuorinWebView& view, const Json& value) {
        const auto sent = commands(view);
        ASSERT_FALSE(sent.empty());
        asks.commandDone({{"id", sent.back()["id"]}, {"value", value}}, view.events().get());
        loop.runUntilIdle();
    }
    std::vector<std::string> titles(const std::vector<menus::ShareMenuItem>& items) {
        std::vector<std::string> shown;
        for (const auto& item : items)
            shown.push_back(item.title);
        return shown;
    }

    ManualRunLoop loop;
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    std::set<std::string> features;
    std::vector<std::string> extras;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    DesktopAsks asks{loop};
    files::PrivateTemp temp{folder.path / "private"};
    ScriptedShareChooser chooser;
    ScriptedPrinter printer;
    Sharing sharing{{loop, asks, temp, chooser, printer}};
};

TEST_F(SharingTest, ThePageLearnsOfTheThreeServices) {
    for (const auto* feature : {"share", "setShareTarget", "print"})
        EXPECT_TRUE(features.contains(feature)) << feature;
}

TEST_F(SharingTest, AShareAnswersWhetherTheUserPickedAnAction) {
    const auto view = makeView();
    const auto router = routerFor(view);
    chooser.pick = ShareAction::copy;
    EXPECT_EQ(answer(*router, "share", {{"text", "Hello"}, {"x", 3}, {"y", 4}}), (Json{{"shared", true}}));
    ASSERT_EQ(chooser.offers.size(), 1u);
    EXPECT_EQ(chooser.offers[0].content, (ShareContent{"", std::nullopt, "Hello", std::nullopt}));
    EXPECT_EQ(chooser.offers[0].anchor, (DesktopRect{3, 4, 1, 1}));
    EXPECT_EQ(chooser.offers[0].view.lock(), view);
    ASSERT_EQ(chooser.performed.size(), 1u);
    EXPECT_EQ(chooser.performed[0].action, ShareAction::copy);

    chooser.pick.reset();
    EXPECT_EQ(answer(*router, "share", {{"url", "https://e.com"}, {"text", "ignored"}}),
              (Json{{"shared", false}}));
    EXPECT_EQ(chooser.offers[1].content, (ShareContent{"", "https://e.com", std::nullopt, std::nullopt}));
}

TEST_F(SharingTest, TheAnswerWaitsForTheChooser) {
    const auto view = makeView();
    const auto router = routerFor(view);
    chooser.holds = true;
    Outcome<Json> outcome;
    const Json options = {{"text", "Hello"}, {"fileName", "Q3/Plan.md"}};
    spawn(loop, capture(router->routeDesktopCall("share", options), outcome));
    loop.runUntilIdle();
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(chooser.offers.size(), 1u);
    ASSERT_TRUE(chooser.offers[0].content.file);
    EXPECT_EQ(chooser.offers[0].content.file->filename(), "Q3-Plan.md");
    chooser.answer(true);
    pumpUntil(loop, [&] { return outcome.done; });
    EXPECT_EQ(outcome.value, (Json{{"shared", true}}));
}

TEST_F(SharingTest, TheOptionsAreCheckedBeforeThePage) {
    auto view = makeView();
    const auto router = routerFor(view);
    view.reset();
    EXPECT_EQ(failure(*router, "share", {{"text", ""}}),
              BridgeError("invalid_argument", "There's nothing to share."));
    const BridgeError gone("unavailable", "That page is gone.");
    EXPECT_EQ(failure(*router, "share", {{"text", "Hello"}}), gone);
    EXPECT_EQ(failure(*router, "setShareTarget", Json::object()), gone);
    EXPECT_EQ(failure(*router, "print", Json::object()), gone);
    EXPECT_TRUE(chooser.offers.empty());
    EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(SharingTest, PrintingIsTitledByThePage) {
    const auto titled = makeView(ViewRole::main, "Groceries");
    const auto untitled = makeView();
    EXPECT_EQ(answer(*routerFor(titled), "print"), Json::object());
    EXPECT_EQ(answer(*routerFor(untitled), "print"), Json::object());
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(printer.jobs[0].view, titled.get());
    EXPECT_EQ(printer.jobs[0].title, "Groceries");
    EXPECT_EQ(printer.jobs[1].title, "Quorin");
}

TEST_F(SharingTest, OnlyMainPagesHaveShareTargetsAndAClosedViewLeavesNone) {
    int changes = 0;
    sharing.targetsChanged = [&] { ++changes; };
    auto main = makeView();
    const auto floating = makeView(ViewRole::floating);
    const Json target = {{"target", {{"title", "Plan"}, {"url", "https://e.com/n/1"}}}};
    EXPECT_EQ(answer(*routerFor(main), "setShareTarget", target), Json::object());
    EXPECT_EQ(answer(*routerFor(floating), "setShareTarget", target), Json::object());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(sharing.targets.of(main), (ShareTarget{"Plan", "https://e.com/n/1"}));
    EXPECT_FALSE(sharing.targets.of(floating));
    EXPECT_EQ(titles(sharing.menuItems(main)),
              (std::vector<std::string>{"Copy", "E-mail", "Open Link", "Save As…"}));
    EXPECT_TRUE(sharing.menuItems(floating).empty());

    EXPECT_EQ(answer(*routerFor(main), "setShareTarget", {{"target", {{"title", "Plan"}}}}), Json::object());
    EXPECT_EQ(titles(sharing.menuItems(main)), (std::vector<std::string>{"Copy", "E-mail", "Save As…"}));
    EXPECT_EQ(answer(*routerFor(main), "setShareTarget"), Json::object());
    EXPECT_TRUE(sharing.menuItems(main).empty());

    EXPECT_EQ(answer(*routerFor(main), "setShareTarget", target), Json::object());
    EXPECT_EQ(sharing.targets.size(), 1u);
    main.reset();
    EXPECT_EQ(sharing.targets.size(), 0u);
    EXPECT_TRUE(sharing.menuItems(makeView()).empty());
}

TEST_F(SharingTest, AMenuItemAsksThePageAndSharesItsNoteWithTheLink) {
    const auto view = makeView();
    answer(*routerFor(view), "setShareTarget", {{"target", {{"title", "Plan"}, {"url", "https://e.com/n"}}}});
    const auto items = sharing.menuItems(view);
    ASSERT_EQ(items.size(), 4u);
    items[0].choose();
    loop.runUntilIdle();
    ASSERT_EQ(commands(*view).size(), 1u);
    EXPECT_EQ(commands(*view)[0]["type"], "share");
    pageAnswers(*view, {{"text", "# Plan"}, {"title", "Plan"}, {"url", "https://e.com/n"}});
    ASSERT_EQ(chooser.performed.size(), 1u);
    const auto& performed = chooser.performed[0];
    EXPECT_EQ(performed.action, ShareAction::copy);
    EXPECT_EQ(performed.content.link, "https://e.com/n");
    EXPECT_EQ(performed.content.text, "# Plan");
    ASSERT_TRUE(performed.content.file);
    EXPECT_EQ(performed.content.file->filename(), "Plan.md");
}

TEST_F(SharingTest, AMenuItemDoesNothingWhenThePageDeclinesOrCannot) {
    const auto view = makeView();
    answer(*routerFor(view), "setShareTarget", {{"target", {{"title", "Plan"}, {"url", "https://e.com/n"}}}});
    const auto items = sharing.menuItems(view);
    // Declined.
    items[0].choose();
    loop.runUntilIdle();
    pageAnswers(*view, {{"ok", false}, {"text", "x"}});
    // Open Link with a page that gives no link.
    items[2].choose();
    loop.runUntilIdle();
    pageAnswers(*view, {{"text", "x"}});
    // No answer in time.
    items[0].choose();
    loop.runUntilIdle();
    loop.advance(pageAskTimeout);
    loop.runUntilIdle();
    EXPECT_EQ(asks.waiting(), 0u);
    EXPECT_TRUE(chooser.performed.empty());
}

TEST_F(SharingTest, PrintingFromTheMenuLetsThePagePrintItselfFirst) {
    const auto view = makeView(ViewRole::main, "Plan");
    const struct {
        const char* name;
        std::optional<Json> answer;
        bool printed;
    } cases[] = {
        {"handled", Json{{"handled", true}}, false},
        {"not handled", Json{{"handled", false}}, true},
        {"handled as a string", Json{{"handled", "true"}}, true},
        {"no answer", std::nullopt, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        printer.jobs.clear();
        spawn(loop, sharing.askPageToPrint(view));
        loop.runUntilIdle();
        EXPECT_EQ(commands(*view).back()["type"], "print");
        if (each.answer)
            pageAnswers(*view, *each.answer);
        else
            loop.advance(pageAskTimeout);
        loop.runUntilIdle();
        EXPECT_EQ(printer.jobs.size(), each.printed ? 1u : 0u);
    }
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].title, "Plan");
}

} // namespace
