/*
 * Runs the three clipboard methods through a DesktopRouter, the way a page's call arrives, against
 * a scripted clipboard that records reads and writes. The fixture registers the methods once with
 * a paste function that only notes which view it was given. Its call helper drives the manual loop
 * until the routed task ends and turns either ending into JSON, so that answers and refusals are
 * compared alike. The tests cover the size limit, the order of the checks, and what pasting needs.
 */
#include "shell/ClipboardMethods.hpp"

#include "platform/Base64.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedClipboard.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

class ClipboardMethodsTest : public ::testing::Test {
  protected:
    ClipboardMethodsTest() {
        // Ties the page's events to its scripted web view before any call is routed.
        page->events()->setView(page->webView());
        // Stands in for the real paste: it records the view it was asked to paste into and reports
        // whatever pasteWorks holds at that moment, so a test can change the outcome after
        // registration.
        registerClipboardMethods(methods, clipboard, [this](QuorinWebView& into) {
            pastedInto.push_back(&into);
            return pasteWorks;
        });
    }

    // {"answer": ...} or {"error": {"code", "message"}}, as the page sees it.
    Json call(const std::string& method, const Json& options = Json::object(), bool withPage = true) {
        BridgeContext context;
        context.events = page->events();
        // The router is given a weak pointer, and an empty one plays the part of a page that has
        // gone away. The events are passed in both cases.
        DesktopRouter router({context, withPage ? std::weak_ptr(page) : std::weak_ptr<QuorinWebView>(),
                              methods, state, defaults, services});
        Outcome<Json> outcome;
        spawn(loop, capture(router.routeDesktopCall(method, options), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        try {
            if (outcome.error) std::rethrow_exception(outcome.error);
        } catch (const BridgeError& error) {
            // Only a BridgeError becomes JSON. Any other exception leaves the helper and fails the
            // test.
            return {{"error", {{"code", error.code}, {"message", error.message}}}};
        }
        return {{"answer", *outcome.value}};
    }
    static Json error(const std::string& code, const std::string& message) {
        return {{"error", {{"code", code}, {"message", message}}}};
    }

    // Members are built in this order, and some need earlier ones: page takes the loop, methods
    // takes features, and defaults takes the path of temp. Keep those pairs in order when adding
    // members.
    ManualRunLoop loop;
    ScriptedClipboard clipboard;
    std::shared_ptr<QuorinWebView> page = std::make_shared<QuorinWebView>(
        "library", ViewRole::main, ViewFrame{}, std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    TempFolder temp;
    Defaults defaults{temp.path / "settings.json"};
    std::vector<QuorinWebView*> pastedInto;
    bool pasteWorks = true;
    // Not attached to the page until a test calls setWindow, so every test starts with a page that
    // has no window.
    std::shared_ptr<ScriptedWindow> window = std::make_shared<ScriptedWindow>();
};

// The limit itself is allowed and one byte more is refused; this pair sits on either side of it.
const std::string atLimit(clipboardMostBytes, 'a');
const std::string overLimit(clipboardMostBytes + 1, 'a');

TEST_F(ClipboardMethodsTest, TheFeatureIsListedOnceAllThreeMethodsAreThere) {
    EXPECT_EQ(features, (std::set<std::string>{"clipboard"}));
}

TEST_F(ClipboardMethodsTest, ReadingAnswersEachKindThereWithThePictureInBase64) {
    // A kind that the clipboard doesn't hold is left out of the answer, not sent as null, so an
    // empty clipboard gives an empty object.
    EXPECT_EQ(call("clipboardRead"), (Json{{"answer", Json::object()}}));
    clipboard.held = {"plain", "<b>bold</b>", Bytes{0x89, 'P', 'N', 'G'}};
    EXPECT_EQ(call("clipboardRead", {{"ignored", true}}),
              (Json{{"answer", {{"text", "plain"}, {"html", "<b>bold</b>"}, {"image", "iVBORw=="}}}}));
    clipboard.held = {std::nullopt, "<i>only</i>", std::nullopt};
    EXPECT_EQ(call("clipboardRead"), (Json{{"answer", {{"html", "<i>only</i>"}}}}));
    // Each of the three calls made one read, recorded with 20,971,520, which is 20 × 1024 × 1024.
    // The figure is written out here, not taken from clipboardMostBytes, so a change to it has to
    // be made on purpose.
    EXPECT_EQ(clipboard.reads, (std::vector<std::size_t>(3, 20'971'520)));
}

TEST_F(ClipboardMethodsTest, WritingChecksInOrderAndChangesNothingWhenACheckFails) {
    // One byte over the limit once decoded; the base64 text itself is about a third longer.
    const auto hugeImage = base64::encode(Bytes(clipboardMostBytes + 1, 7));
    // A value of the wrong type counts as absent, so a numeric text with a null html is nothing to
    // copy. So is a lone image that doesn't decode, and a single line break is enough to spoil it.
    // An image that is too big refuses the whole call even beside good text.
    const struct {
        Json options;
        std::string message;
    } refusals[] = {
        {{{"text", overLimit}}, "That's too big to copy."},
        {{{"text", overLimit}, {"html", "<p>"}}, "That's too big to copy."},
        {{{"html", overLimit}, {"text", "fine"}}, "That's too big to copy."},
        // Too big text is told before there being nothing else.
        {{{"text", overLimit}, {"image", "not base64"}}, "That's too big to copy."},
        {Json::object(), "There's nothing to copy."},
        {{{"text", 12}, {"html", nullptr}}, "There's nothing to copy."},
        {{{"image", "not base64"}}, "There's nothing to copy."},
        {{{"image", "AQID\n"}}, "There's nothing to copy."},
        {{{"image", hugeImage}}, "That's too big to copy."},
        {{{"text", "fine"}, {"image", hugeImage}}, "That's too big to copy."},
    };
    // The options are cut to 80 characters in the message because some rows hold more than the
    // limit in text.
    for (const auto& row : refusals)
        EXPECT_EQ(call("clipboardWrite", row.options), error("invalid_argument", row.message))
            << row.options.dump().substr(0, 80);
    EXPECT_TRUE(clipboard.writes.empty());
}

TEST_F(ClipboardMethodsTest, WhatPassesIsWrittenAsOneReplacement) {
    // An empty text still counts as something to write. An image that doesn't decode is dropped
    // when there is text to go with it, though alone it would refuse the call.
    const struct {
        Json options;
        ClipboardContents written;
    } cases[] = {
        {{{"text", atLimit}}, {atLimit, std::nullopt, std::nullopt}},
        {{{"text", ""}}, {"", std::nullopt, std::nullopt}},
        {{{"text", "words"}, {"image", "not base64"}}, {"words", std::nullopt, std::nullopt}},
        {{{"html", "<p>hi</p>"}, {"image", "AQID"}}, {std::nullopt, "<p>hi</p>", Bytes{1, 2, 3}}},
        {{{"image", "AQID"}}, {std::nullopt, std::nullopt, Bytes{1, 2, 3}}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(call("clipboardWrite", row.options), (Json{{"answer", Json::object()}}));
        // Stops the test here if nothing was written, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(clipboard.writes.empty());
        EXPECT_EQ(clipboard.writes.back(), row.written) << row.options.dump().substr(0, 80);
    }
    EXPECT_EQ(clipboard.writes.size(), std::size(cases));
}

TEST_F(ClipboardMethodsTest, PastingNeedsThePageAndItsWindow) {
    EXPECT_EQ(call("clipboardPaste", Json::object(), false), error("unavailable", "That page is gone."));
    // A page without a window is not an error: the answer is false, and the paste function is
    // never reached. With no page at all the call is refused.
    EXPECT_EQ(call("clipboardPaste"), (Json{{"answer", {{"value", false}}}}));
    EXPECT_TRUE(pastedInto.empty());

    page->setWindow(window);
    EXPECT_EQ(call("clipboardPaste"), (Json{{"answer", {{"value", true}}}}));
    EXPECT_EQ(pastedInto, std::vector<QuorinWebView*>{page.get()});
    // The paste function's own result is passed on, so false can also mean that pasting was tried
    // and failed.
    pasteWorks = false;
    EXPECT_EQ(call("clipboardPaste"), (Json{{"answer", {{"value", false}}}}));
}

} // namespace
