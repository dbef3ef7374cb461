/*
 * Turns a note's cover into its art theme or a hash, and font choices into raw text and back. Both
 * cover functions depend on which alternative the variant holds; both font directions rest on the
 * one switch in rawValue, so their spellings can't drift apart.
 */
#include "design/NoteCover.hpp"

#include "design/ValueHash.hpp"

namespace quorin {
namespace {

void feedColor(HashFeed& feed, const RGBA& color) {
    feed.add(color.r).add(color.g).add(color.b).add(color.a);
}

} // namespace

std::optional<NoteTheme> NoteCover::theme() const {
    if (const auto* art = std::get_if<Theme>(&value)) return NoteTheme::named(art->id);
    return std::nullopt;
}

std::size_t hashValue(const NoteCover& cover) {
    HashFeed feed;
    // The index keeps kinds apart when their payloads match: a theme and a file both holding "x"
    // feed 1 and 4 first. A plain cover feeds nothing more.
    feed.add(std::size_t(cover.value.index()));
    std::visit(
        [&feed](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, NoteCover::Theme>) feed.add(std::string_view(payload.id));
            if constexpr (std::is_same_v<Payload, NoteCover::File>) feed.add(std::string_view(payload.key));
            // Image boxes are equal by id alone, so feeding the picture too could give equal
            // covers different hashes.
            if constexpr (std::is_same_v<Payload, NoteCover::Image>)
                feed.add(std::string_view(payload.box.id));
            if constexpr (std::is_same_v<Payload, NoteCover::Color>) {
                feedColor(feed, payload.first);
                feed.add(payload.second.has_value());
                if (payload.second) feedColor(feed, *payload.second);
            }
        },
        cover.value);
    return feed.value();
}

std::string_view NoteFontTypes::rawValue(NoteFontType type) {
    switch (type) {
    case NoteFontType::system:
        return "system";
    case NoteFontType::modern:
        return "modern";
    case NoteFontType::serif:
        return "serif";
    case NoteFontType::mono:
        return "mono";
    case NoteFontType::soft:
        return "soft";
    }
    return "system";
}

std::optional<NoteFontType> NoteFontTypes::fromRawValue(std::string_view raw) {
    // A type left out of allCases is never found here, even if rawValue spells it.
    for (const NoteFontType type : allCases)
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

} // namespace quorin
