/*
 * Screens picture addresses and files, and wires both checks into a cover store. A lookup's key is
 * the address itself: the loader hands it back as the link, the fetcher checks it again before
 * downloading, and the decoder looks at the file's signature before decoding. An address or file
 * that fails its check comes out as none, not as an error.
 */
#include "menubar-note/views/SpacePictures.hpp"

#include "design/CoverDownloads.hpp"
#include "platform/CancelToken.hpp"
#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/UprightPicture.hpp"
#include "platform/WorkQueue.hpp"

#include <glib.h>

#include <cstring>

namespace quorin::menunote {
namespace {

bool startsWith(ByteView bytes, std::size_t at, std::string_view signature) {
    // The length is tested first so that memcmp never reads past a short file: "WEBP" at 8 needs
    // at least 12 bytes.
    return bytes.size() >= at + signature.size() &&
           std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

} // namespace

std::optional<std::string> securePictureAddress(const std::optional<std::string>& imageUrl) {
    // The parser lower-cases schemes; the rule compares the address as written.
    if (!imageUrl || !imageUrl->starts_with("https:")) return std::nullopt;
    GUri* uri = g_uri_parse(imageUrl->c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    const char* host = g_uri_get_host(uri);
    const bool named = host && *host;
    g_uri_unref(uri);
    if (!named) return std::nullopt;
    return imageUrl;
}

bool isAllowedPictureFile(ByteView bytes) {
    // RIFF is a container for other formats too, so the tag at byte 8 must match as well; the four
    // bytes between hold a length and are skipped.
    return startsWith(bytes, 0, "\x89PNG\r\n\x1a\n") || startsWith(bytes, 0, "\xff\xd8\xff") ||
           (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP"));
}

std::optional<ui::Image> decodeSpacePicture(ByteView bytes) {
    // Other formats stop here, even ones the decoder could read.
    if (!isAllowedPictureFile(bytes)) return std::nullopt;
    const auto picture = uprightRgbaPicture(bytes, SpacePictureRules::longestSide, CancelToken());
    if (!picture) return std::nullopt;
    return ui::Image::fromRgba(picture->width, picture->height, picture->pixels);
}

CoverFiles spacePictureStore(RunLoop& loop, CoverFiles::Fetcher fetcher, CoverFiles::Background background) {
    CoverFiles store(loop, std::move(fetcher), decodeSpacePicture, std::move(background));
    // The key is the address itself.
    store.setLoader([](std::vector<std::string> keys, CoverFiles::Reply reply) {
        CoverFiles::Answer answer;
        for (std::string& key : keys) {
            CoverFiles::Link link;
            // The address is copied before the key is moved into the answer; the other order would
            // build the link from a moved-from string.
            link.url = key;
            answer.emplace_back(std::move(key), std::move(link));
        }
        reply(std::move(answer));
    });
    return store;
}

CoverFiles::Fetcher spacePictureFetcher(HttpClient& client, RunLoop& loop) {
    CoverDownloadRules rules;
    rules.byteLimit = SpacePictureRules::maxBytes;
    CoverFiles::Fetcher covers = coverFetcher(client, loop, std::move(rules));
    // Only https: the cover rules alone would also take http to this computer. Redirects keep
    // the first address's scheme under those rules.
    return
        [covers = std::move(covers)](const std::string& url, std::function<void(std::optional<Bytes>)> done) {
            // A refused address is answered at once, from inside this call, and never reaches the
            // client.
            if (!securePictureAddress(url)) return done(std::nullopt);
            covers(url, std::move(done));
        };
}

CoverFiles& sharedSpacePictures() {
    // Function statics are destroyed in reverse order, so the store goes before the queue, client
    // and loop it refers to. Keep this order of declarations.
    static GLibRunLoop loop;
    static SoupHttpClient client(
        loop, [] { return false; }, "Quorin space pictures");
    static WorkQueue decoding("com.quorin.space-pictures", 1);
    static CoverFiles store =
        spacePictureStore(loop, spacePictureFetcher(client, loop),
                          [](std::function<void()> work) { decoding.post(std::move(work)); });
    return store;
}

} // namespace quorin::menunote
