// Attachments the page wrote into the library, fetched back through the app scheme's "_files"
// route, plain and encrypted, whole and by ranges, once the places have started as the program
// starts them.
#include "platform/Base64.hpp"
#include "platform/Crypto.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

// The parameter is true for the run with a passphrase, which encrypts the library.
class AttachmentFiles : public quorin::testing::BrowserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AttachmentFiles, AreServedWholeAndByRangesAsThePageWroteThem) {
    startPlaces();
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.library === 'none'"));
    ASSERT_EQ(value("return (await quorinShell.call('libSetup', {kind: 'device'})).configured;"), true);
    // Set before the write, so that the attachment goes into a library that is already encrypted.
    if (GetParam())
        value("await quorinShell.call('libSetPassphrase', {passphrase: 'correct horse'}); return true;");

    // Numbered lines make the text differ from place to place, so a range served from a wrong
    // offset would not match.
    std::string content;
    for (int i = 0; content.size() < 100'000; ++i)
        content += "frame " + std::to_string(i) + "\n";
    // The file is named by the hash of its plain content, in a folder named by the first two hex
    // digits: a hash starting "ab12" goes under files/ab.
    const auto hash = crypto::hex(crypto::sha256(asBytes(content)));
    value("await quorinShell.call('libWrite', {path, bytes}); return true;",
          {{"path", "files/" + hash.substr(0, 2) + "/" + hash}, {"bytes", base64::encode(asBytes(content))}});
    if (GetParam()) {
        EXPECT_FALSE(std::filesystem::exists(deviceLibrary() / "files" / hash.substr(0, 2) / hash))
            << "the library keeps it sealed under another name";
    }

    const std::string fetchFile = R"(
        const answer = await fetch('/_files/' + hash + '?type=audio/mpeg', {headers});
        return {status: answer.status, type: answer.headers.get('Content-Type'),
                range: answer.headers.get('Content-Range'), body: await answer.text()};)";
    const auto whole = value(fetchFile, {{"hash", hash}, {"headers", Json::object()}});
    EXPECT_EQ(whole["status"], 200);
    EXPECT_EQ(whole["type"], "audio/mpeg");
    EXPECT_EQ(whole["body"], content);

    // Both ends of a byte range are included, so 65530 to 65549 is 20 bytes. Six lie before offset
    // 65536 and fourteen from it on, so the part spans a 64 KiB boundary.
    const auto part = value(fetchFile, {{"hash", hash}, {"headers", {{"Range", "bytes=65530-65549"}}}});
    EXPECT_EQ(part["status"], 206);
    EXPECT_EQ(part["range"], "bytes 65530-65549/" + std::to_string(content.size()));
    EXPECT_EQ(part["body"], content.substr(65530, 20));

    // Sixty-four zeros have the form of a hash, but nothing was written under it, so the route
    // must answer 404.
    const auto missing = value(fetchFile, {{"hash", std::string(64, '0')}, {"headers", Json::object()}});
    EXPECT_EQ(missing["status"], 404);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, AttachmentFiles, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "encrypted" : "plain"; });

} // namespace
