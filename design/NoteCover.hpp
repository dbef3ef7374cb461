#pragma once
// A note's cover and font choice as the cards carry them, and a picture with an identity of its
// own.
#include "design/NoteTheme.hpp"
#include "design/TokenTypes.hpp"
#include "ui/Image.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorin {

// Equal by id alone: a view comparing covers does not redraw when only the picture behind an
// unchanged id changes.
struct ImageBox {
    std::string id;
    ui::Image image;

    bool operator==(const ImageBox& other) const { return id == other.id; }
};

struct NoteCover {
    // No cover: a quiet neutral fill.
    struct Plain {
        bool operator==(const Plain&) const = default;
    };
    // An art cover: the key of a built-in picture, and the id of an art theme.
    struct Theme {
        std::string id;
        bool operator==(const Theme&) const = default;
    };
    // One flat colour, or two for a diagonal gradient.
    struct Color {
        RGBA first;
        std::optional<RGBA> second;
        bool operator==(const Color&) const = default;
    };
    struct Image {
        ImageBox box;
        bool operator==(const Image&) const = default;
    };
    // A stored picture the cover files loader resolves by key.
    struct File {
        std::string key;
        bool operator==(const File&) const = default;
    };

    // In declaration order: plain, theme, color, image, file.
    std::variant<Plain, Theme, Color, Image, File> value;

    static NoteCover plain() { return {Plain{}}; }
    static NoteCover art(std::string id) { return {Theme{std::move(id)}}; }
    static NoteCover color(RGBA first, std::optional<RGBA> second = std::nullopt) {
        return {Color{first, second}};
    }
    static NoteCover image(ImageBox box) { return {Image{std::move(box)}}; }
    static NoteCover file(std::string key) { return {File{std::move(key)}}; }

    // The art theme of a theme cover; nothing for the other kinds.
    std::optional<NoteTheme> theme() const;

    bool operator==(const NoteCover&) const = default;
};

// The kind's position, then its payload; an image cover feeds its box's id only.
std::size_t hashValue(const NoteCover& cover);

enum class NoteFontType { system, modern, serif, mono, soft };

struct NoteFontTypes {
    static constexpr std::array<NoteFontType, 5> allCases{NoteFontType::system, NoteFontType::modern,
                                                          NoteFontType::serif, NoteFontType::mono,
                                                          NoteFontType::soft};
    static std::string_view rawValue(NoteFontType type);
    // Exact, case-sensitive, untrimmed.
    static std::optional<NoteFontType> fromRawValue(std::string_view raw);
};

} // namespace quorin

template <> struct std::hash<quorin::NoteCover> {
    std::size_t operator()(const quorin::NoteCover& cover) const { return quorin::hashValue(cover); }
};
