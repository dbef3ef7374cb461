/*
 * Answers batches of cover keys by asking the engine for their links and filtering each one. The
 * loader spawns a coroutine per batch, which awaits the query, converts the returned links and
 * hands the list to the reply. A failure of the query becomes an empty optional, so the caller can
 * tell it from an answer with no links.
 */
#include "screens/EngineCoverLoader.hpp"

#include "engine/contract/ContractCatalog.hpp"
#include "platform/Task.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

namespace quorin {

namespace {

std::optional<ColorPair> pairOf(const std::string& light, const std::string& dark) {
    const auto first = RGBA::fromHex(light);
    const auto second = RGBA::fromHex(dark);
    if (!first || !second) return std::nullopt;
    return ColorPair{*first, *second};
}

Task<void> answer(std::shared_ptr<EngineClient> client, std::vector<std::string> keys,
                  CoverFiles::Reply reply) {
    std::optional<contract::FileUrlsValue> value;
    try {
        contract::FileUrlsArgs args{std::move(keys)};
        auto asking = client->query(contract::Views::FilesUrls(std::move(args)));
        value = co_await std::move(asking);
    } catch (...) {
        value.reset();
    }
    // The reply is called outside the try block, so an exception from it is not taken for a failed
    // query and does not lead to a second reply.
    if (!value) {
        reply(std::nullopt);
        co_return;
    }
    CoverFiles::Answer links;
    for (const auto& [key, link] : value->urls)
        links.emplace_back(key, coverLink(link));
    reply(std::move(links));
}

} // namespace

std::optional<std::string> acceptedCoverAddress(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string scheme = text.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "https" && scheme != "app") return std::nullopt;
    const auto rest = std::string_view(text).substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    // Takes what lies between "//" and the next "/", "?" or "#": in "//a.b/c" that is index 5, so
    // 5 - 2 = 3 characters, "a.b". With no such character the count runs past the end and substr
    // stops there.
    const auto host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (host.empty()) return std::nullopt;
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    return text;
}

CoverFiles::Link coverLink(const contract::FileLink& link) {
    CoverFiles::Link out;
    if (!link.sealed && link.url) out.url = acceptedCoverAddress(*link.url);
    if (link.palette.isSet()) {
        const auto& palette = *link.palette.value();
        out.paper = pairOf(palette.paper, palette.paperDark);
        out.ink = pairOf(palette.ink, palette.inkDark);
    }
    return out;
}

CoverFiles::Loader engineCoverLoader(std::shared_ptr<EngineClient> client, RunLoop& loop) {
    // The run loop is held by reference and must outlive the loader.
    return [client = std::move(client), &loop](std::vector<std::string> keys, CoverFiles::Reply reply) {
        spawn(loop, answer(client, std::move(keys), std::move(reply)));
    };
}

} // namespace quorin
