// What a screenshot of the menu-bar note carries when it is copied or dragged out: its PNG bytes
// and its file on the clipboard, the file alone in a drag, readable as a file list and as
// addresses.
#include "app/GtkImageHandout.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quorin::testing {
namespace {

class ImageHandoutTest : public ::testing::Test {
  protected:
    ImageHandoutTest() {
        gtk_init();
        std::ofstream(file) << png;
    }

    // The files a provider hands out as a file list.
    static std::vector<std::string> filesOf(GdkContentProvider* provider) {
        GValue value = G_VALUE_INIT;
        g_value_init(&value, GDK_TYPE_FILE_LIST);
        std::vector<std::string> paths;
        if (gdk_content_provider_get_value(provider, &value, nullptr)) {
            auto* files = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(&value)));
            for (auto* each = files; each; each = each->next) {
                char* path = g_file_get_path(G_FILE(each->data));
                paths.emplace_back(path);
                g_free(path);
            }
            g_slist_free(files);
        }
        g_value_unset(&value);
        return paths;
    }
    // What a receiver is offered: the provider's formats and what GTK writes them as.
    static bool offers(GdkContentProvider* provider, const char* mime) {
        auto* formats =
            gdk_content_formats_union_serialize_mime_types(gdk_content_provider_ref_formats(provider));
        const bool found = gdk_content_formats_contain_mime_type(formats, mime);
        gdk_content_formats_unref(formats);
        return found;
    }

    TempFolder folder;
    std::filesystem::path file = folder.path / "Quorin Screenshot 2026-12-19 at 12.00.00.png";
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
};

TEST_F(ImageHandoutTest, TheClipboardsContentHoldsThePictureAndItsFile) {
    auto* content = imageHandoutContent(png, file);
    EXPECT_TRUE(offers(content, "image/png"));
    EXPECT_TRUE(offers(content, "text/uri-list"));
    EXPECT_EQ(filesOf(content), std::vector<std::string>{file.string()});
    g_object_unref(content);
}

TEST_F(ImageHandoutTest, ADragCarriesTheFileAlone) {
    auto* content = imageHandoutContent(std::nullopt, file);
    EXPECT_FALSE(offers(content, "image/png"));
    EXPECT_TRUE(offers(content, "text/uri-list"));
    EXPECT_EQ(filesOf(content), std::vector<std::string>{file.string()});
    g_object_unref(content);
}

TEST_F(ImageHandoutTest, CopyingPutsBothOnTheDisplaysClipboard) {
    copyImageToClipboard(png, file);
    auto* clipboard = gdk_display_get_clipboard(gdk_display_get_default());
    auto* content = gdk_clipboard_get_content(clipboard);
    ASSERT_NE(content, nullptr);
    auto* formats = gdk_clipboard_get_formats(clipboard);
    EXPECT_TRUE(gdk_content_formats_contain_mime_type(formats, "image/png"));
    EXPECT_TRUE(gdk_content_formats_contain_gtype(formats, GDK_TYPE_FILE_LIST));
    EXPECT_EQ(filesOf(content), std::vector<std::string>{file.string()});
}

} // namespace
} // namespace quorin::testing
