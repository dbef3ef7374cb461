#pragma once
// The web application's public links to a folder and a note, in the same path forms as the
// frame routes. Ids are encoded as path segments, so an unusual id cannot make a broken link or
// one that points elsewhere; ordinary engine ids come out unchanged.
#include <string>
#include <string_view>

namespace quorin::QuorinLinks {

inline constexpr std::string_view origin = "https://quorin.com";
inline constexpr std::string_view shareHost = "quorin.com";

std::string folder(std::string_view id);
std::string note(std::string_view id);

} // namespace quorin::QuorinLinks
