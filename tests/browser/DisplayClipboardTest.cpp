// The display's clipboard on the test's X server: what is written is read back, a TIFF picture
// reads as PNG, and kinds over the limit are left out.
#include "platform/DisplayClipboard.hpp"
#include "screens/ScreenFeedback.hpp"

#include "platform/GLibRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>

using namespace quorin;
using namespace quorin::testing;

namespace {

// The tests share the display's one clipboard, so each fills it before reading and relies on
// nothing an earlier test left there.
class DisplayClipboardTest : public ::testing::Test {
  protected:
    // GTK must be initialised before the default display can be asked for its clipboard. The check
    // variant returns false without a display, where gtk_init would end the process.
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()) << "clipboard tests need a display"; }

    // Starts the read and runs the main context until it finishes, since the clipboard's data
    // arrives through main loop events. The limit is in bytes and applies to each kind by itself;
    // 1000 is enough for the short texts and tiny PNGs here.
    ClipboardContents read(std::size_t most = 1000) {
        Outcome<ClipboardContents> outcome;
        spawn(loop, capture(clipboard.read(most), outcome));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!outcome.done && std::chrono::steady_clock::now() < giveUp)
            g_main_context_iteration(nullptr, TRUE);
        EXPECT_TRUE(outcome.done);
        // A failed read throws into the test, so it can't pass for an empty clipboard.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return outcome.value.value_or(ClipboardContents{});
    }

    // A picture of the size, in the format GDK saves it as.
    static Bytes picture(int width, int height, bool tiff) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
        // A new pixbuf's pixels are uninitialised, so without the fill the saved picture would
        // hold arbitrary content. The colour is RGBA, with ff as full opacity.
        gdk_pixbuf_fill(pixbuf, 0x3366ccff);
        GdkTexture* texture = gdk_texture_new_for_pixbuf(pixbuf);
        GBytes* saved =
            tiff ? gdk_texture_save_to_tiff_bytes(texture) : gdk_texture_save_to_png_bytes(texture);
        gsize size = 0;
        const auto* start = static_cast<const std::uint8_t*>(g_bytes_get_data(saved, &size));
        // The bytes belong to the GBytes released on the next line, so they are copied first.
        Bytes bytes(start, start + size);
        g_bytes_unref(saved);
        g_object_unref(texture);
        g_object_unref(pixbuf);
        return bytes;
    }
    // Decodes the image to learn its size. Bytes that GDK can't decode give {0, 0}, which matches
    // none of the expected sizes.
    static std::pair<int, int> sizeOf(const Bytes& image) {
        GBytes* data = g_bytes_new(image.data(), image.size());
        GdkTexture* texture = gdk_texture_new_from_bytes(data, nullptr);
        g_bytes_unref(data);
        if (!texture) return {0, 0};
        std::pair size{gdk_texture_get_width(texture), gdk_texture_get_height(texture)};
        g_object_unref(texture);
        return size;
    }
    // Offers a single type straight through GDK, past DisplayClipboard's own write, so a read can
    // meet content that write would have converted or left out.
    static void holdOnly(const char* type, const Bytes& bytes) {
        GBytes* data = g_bytes_new(bytes.data(), bytes.size());
        GdkContentProvider* provider = gdk_content_provider_new_for_bytes(type, data);
        gdk_clipboard_set_content(gdk_display_get_clipboard(gdk_display_get_default()), provider);
        // The clipboard holds its own reference to the provider, so the local one can go.
        g_object_unref(provider);
        g_bytes_unref(data);
    }

    // Declared before the clipboard, which is built with it and so is also destroyed before it.
    GLibRunLoop loop;
    DisplayClipboard clipboard{loop};
};

TEST_F(DisplayClipboardTest, WhatIsWrittenIsReadBackAsItWas) {
    const auto png = picture(3, 2, false);
    clipboard.write({"plain ünïcode", "<b>bold</b>", png});
    EXPECT_EQ(read(), (ClipboardContents{"plain ünïcode", "<b>bold</b>", png}));
    // Empty text is still text: it reads back as "" and not as missing, while the HTML and picture
    // of the first write are gone.
    clipboard.write({"", std::nullopt, std::nullopt});
    EXPECT_EQ(read(), (ClipboardContents{"", std::nullopt, std::nullopt}));
}

// A screen without a host drops its toasts and pulses, yet its copy replaces everything the
// clipboard held with plain text.
TEST_F(DisplayClipboardTest, AScreenWithoutAHostStillCopiesPlainText) {
    // All three kinds are filled first; otherwise the missing HTML and picture at the end would
    // prove nothing about the copy.
    clipboard.write({"before", "<i>before</i>", picture(2, 2, false)});
    const ScreenFeedback feedback;
    feedback.toast(ScreenToast{"Copied", ScreenToast::Tone::info, std::nullopt, {}});
    feedback.haptic(ScreenHaptic::success);
    feedback.copy("Plan \xE2\x9C\x93 <b>not markup</b>");
    EXPECT_EQ(read(), (ClipboardContents{"Plan \xE2\x9C\x93 <b>not markup</b>", std::nullopt, std::nullopt}));
}

TEST_F(DisplayClipboardTest, APictureInAnotherFormatIsPutAsPngAndBytesThatAreNoPictureAreLeftOut) {
    clipboard.write({std::nullopt, std::nullopt, picture(4, 5, true)});
    // The limit is raised well above the picture's size, so only the conversion decides the
    // result.
    const auto converted = read(100000).image;
    ASSERT_TRUE(converted);
    // A PNG starts with the byte 0x89 and then the letters PNG, so the P is at index 1. A TIFF
    // starts with II or MM.
    EXPECT_EQ(converted->at(1), 'P');
    EXPECT_EQ(sizeOf(*converted), (std::pair{4, 5}));

    clipboard.write({"kept", std::nullopt, toBytes("no picture at all")});
    EXPECT_EQ(read(), (ClipboardContents{"kept", std::nullopt, std::nullopt}));
    // With the picture as the only kind, leaving it out makes the whole contents empty.
    clipboard.write({std::nullopt, std::nullopt, toBytes("no picture at all")});
    EXPECT_EQ(read(), ClipboardContents{});
}

TEST_F(DisplayClipboardTest, ATiffPictureIsReadAsPng) {
    holdOnly("image/tiff", picture(6, 7, true));
    const auto image = read(100000).image;
    ASSERT_TRUE(image);
    EXPECT_EQ(toString(ByteView(*image).first(4)), "\x89PNG");
    EXPECT_EQ(sizeOf(*image), (std::pair{6, 7}));
}

TEST_F(DisplayClipboardTest, AKindOverTheLimitIsLeftOutAndOneAtItIsRead) {
    // The text is 5 bytes and the HTML 13. A limit of 5 admits the text and drops the HTML, and a
    // limit of 4 drops both.
    clipboard.write({"12345", "<p>123456</p>", std::nullopt});
    EXPECT_EQ(read(5), (ClipboardContents{"12345", std::nullopt, std::nullopt}));
    EXPECT_EQ(read(4), ClipboardContents{});
    const auto png = picture(8, 8, false);
    clipboard.write({std::nullopt, std::nullopt, png});
    // The exact size is still read and one byte less is not, so the limit is inclusive for
    // pictures too.
    EXPECT_EQ(read(png.size()).image, png);
    EXPECT_EQ(read(png.size() - 1).image, std::nullopt);
}

TEST_F(DisplayClipboardTest, TextThatIsNotUtf8IsLeftOut) {
    // The byte 0xff occurs nowhere in valid UTF-8. The declared type promises UTF-8, so the reader
    // has to check the bytes itself.
    holdOnly("text/plain;charset=utf-8", Bytes{'a', 0xff, 'b'});
    EXPECT_EQ(read().text, std::nullopt);
}

} // namespace
