#pragma once
// The folder notes are moved or copied into; no id is no folder, which people know as Drafts.
#include <optional>
#include <string>

namespace quorin {

struct FolderTarget {
    std::optional<std::string> id;
    std::string name;

    static FolderTarget drafts() { return {std::nullopt, "Drafts"}; }

    friend bool operator==(const FolderTarget&, const FolderTarget&) = default;
};

} // namespace quorin

template <> struct std::hash<quorin::FolderTarget> {
    std::size_t operator()(const quorin::FolderTarget& target) const noexcept {
        const std::size_t id = target.id ? std::hash<std::string>()(*target.id) : 0x9e3779b9u;
        return id ^ (std::hash<std::string>()(target.name) + 0x9e3779b97f4a7c15ull + (id << 6) + (id >> 2));
    }
};
