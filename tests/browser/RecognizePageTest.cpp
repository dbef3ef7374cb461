// The stand-in page's text recognition in a real web view over the program's host: a picked
// image file's words appear on the page, read by Tesseract; a file that is no image shows the
// host's error. The screen-access methods answer the page too.
#include "platform/Base64.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/TextPictures.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

class RecognizePage : public BrowserTest {
  protected:
    void openPage() {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }
    // Picks the file as a person would in the chooser, and waits for the page's answer.
    void pick(const std::string& name, const std::string& type, const Bytes& bytes) {
        value(R"(
            const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
            const picked = new DataTransfer();
            picked.items.add(new File([bytes], name, { type }));
            const input = document.getElementById("ocr-file");
            input.files = picked.files;
            input.dispatchEvent(new Event("change"));)",
              {{"name", name}, {"type", type}, {"data", base64::encode(bytes)}});
        ASSERT_TRUE(pageShows("document.getElementById('ocr-text').dataset.calls === '1'"));
    }
    std::string shown(const std::string& id) {
        return value("return document.getElementById(id).textContent;", {{"id", id}});
    }
    Json desktopCall(const std::string& method, const Json& options) {
        return value(R"(
            try {
                return { answer: await quorinHost.desktop(method, options) };
            } catch (error) {
                return { error: { code: error.code, message: error.message } };
            })",
                     {{"method", method}, {"options", options}});
    }
};

TEST_F(RecognizePage, APickedPicturesWordsAreShown) {
    openPage();
    const TextPicture picture("Water the plants\nPay the rent", 800, 200);
    pick("list.jpg", "image/jpeg", picture.jpegTurned(6));
    EXPECT_EQ(shown("ocr-text"), "Water the plants\nPay the rent");
    EXPECT_EQ(shown("ocr-state"), "");
}

TEST_F(RecognizePage, AFileThatIsNoPictureShowsTheHostsError) {
    openPage();
    pick("notes.png", "image/png", toBytes("Only words, no picture."));
    EXPECT_EQ(shown("ocr-text"), "");
    EXPECT_EQ(shown("ocr-state"), "Quorin couldn't read the text in that image.");
}

TEST_F(RecognizePage, ScreenAccessIsGrantedAndItsSettingNeedsNoOpening) {
    openPage();
    EXPECT_EQ(desktopCall("screenAccess", Json::object()), (Json{{"answer", {{"value", "granted"}}}}));
    EXPECT_EQ(desktopCall("openSystemSettings", {{"pane", "screen-recording"}}),
              (Json{{"answer", Json::object()}}));
    EXPECT_EQ(desktopCall("openSystemSettings", {{"pane", "microphone"}}),
              (Json{{"error", {{"code", "invalid_argument"}, {"message", "Quorin can't open that."}}}}));
}

} // namespace
