// The stand-in page's clipboard control in a real main window: text and a picture written from
// the page are read back, what the page copies itself is read, and pasting lands in the box the
// page focused.
#include "platform/Base64.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

// These tests use a window that the host opens itself, not the fixture's openWindow. The fixture's
// view is taken from the controller so that its page helpers work, and its window pointer stays
// null, so its destructor has no window to destroy.
class ClipboardPage : public quorin::testing::BrowserTest {
  protected:
    void SetUp() override {
        // The listener is added before openMain so that the first load can't be missed. It only
        // counts; the wait below runs the main context until the count leaves zero.
        host->windows->mainLoaded.push_back([this](const std::shared_ptr<QuorinWebView>&) { ++mainLoads; });
        controller = host->windows->openMain("/");
        view = controller->view();
        ASSERT_TRUE(spinUntil([&] { return mainLoads > 0; }));
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    std::shared_ptr<MainWindowController> controller;
    int mainLoads = 0;
};

TEST_F(ClipboardPage, TextAndAPictureWrittenFromThePageAreReadBack) {
    // The ticked box makes the page send its picture along with the text, so one write carries
    // both.
    value("document.getElementById('clip-with-picture').checked = true;");
    EXPECT_EQ(clickAndRead("clip-answer", "clip-copy", {{"clip-text", "Copied from the page"}}),
              (Json{{"method", "clipboardWrite"}, {"answer", Json::object()}}));
    const auto read = clickAndRead("clip-answer", "clip-read");
    ASSERT_EQ(read.at("method"), "clipboardRead");
    const auto& answer = read.at("answer");
    EXPECT_EQ(answer.at("text"), "Copied from the page");
    EXPECT_FALSE(answer.contains("html"));
    const auto image = answer.at("image").get<std::string>();
    EXPECT_TRUE(image.starts_with("iVBORw0KGgo")) << image;
    const auto bytes = base64::decode(image);
    ASSERT_TRUE(bytes);
    GBytes* data = g_bytes_new(bytes->data(), bytes->size());
    GdkTexture* picture = gdk_texture_new_from_bytes(data, nullptr);
    // The texture loader doesn't take over the caller's reference to the bytes, so it is released
    // here whether or not loading worked. A null texture means the data was no readable image.
    g_bytes_unref(data);
    ASSERT_TRUE(picture);
    EXPECT_EQ(gdk_texture_get_width(picture), 2);
    EXPECT_EQ(gdk_texture_get_height(picture), 2);
    g_object_unref(picture);
}

TEST_F(ClipboardPage, WhatThePageCopiesItselfIsRead) {
    // The copy command acts on the current selection, so the box is filled, focused and selected
    // first.
    value(R"(
        const box = document.getElementById("clip-target");
        box.textContent = "selected words";
        box.focus();
        getSelection().selectAllChildren(box);)");
    webkit_web_view_execute_editing_command(platformView().webKitView(), WEBKIT_EDITING_COMMAND_COPY);
    // The condition holds at once; what counts is the round trip through the page. The editing
    // command returns without waiting for the page, and this puts an answered script between the
    // copy and the read.
    ASSERT_TRUE(pageShows("true"));
    const auto read = clickAndRead("clip-answer", "clip-read");
    EXPECT_EQ(read.at("answer").value("text", ""), "selected words") << read.dump();
}

TEST_F(ClipboardPage, PastingLandsInTheBoxThePageFocused) {
    clickAndRead("clip-answer", "clip-copy", {{"clip-text", "pasted words"}});
    EXPECT_EQ(clickAndRead("clip-answer", "clip-paste"),
              (Json{{"method", "clipboardPaste"}, {"answer", {{"value", true}}}}));
    // The text is polled for, so it may land in the box after the paste call has answered.
    EXPECT_TRUE(pageShows("document.getElementById('clip-target').textContent === 'pasted words'"));
}

TEST_F(ClipboardPage, ThePagesMistakesComeBackAsTheCallsErrors) {
    // The call is made directly to pass an image that isn't base64. As no text comes with it,
    // nothing usable is left and the write is refused. A write that went through would return null
    // and fail the comparison.
    EXPECT_EQ(value(R"(
        try {
            await quorinHost.desktop("clipboardWrite", { image: "not base64" });
            return null;
        } catch (error) {
            return { code: error.code, message: error.message };
        })"),
              (Json{{"code", "invalid_argument"}, {"message", "There's nothing to copy."}}));
}

} // namespace
