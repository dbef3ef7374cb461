#pragma once
// Workspace pictures for the space marks. Their addresses come from the workspace records, so
// they are outside input: only "https" addresses are fetched (redirects stay on https), through
// the cover downloads' rules (a session of its own without cookies or credentials, a time limit,
// a byte limit while the body streams), and only PNG, JPEG and WebP files are decoded, refused
// from their header when they hold too many pixels.
#include "design/CoverFiles.hpp"
#include "platform/Bytes.hpp"
#include "platform/HttpClient.hpp"
#include "platform/RunLoop.hpp"
#include "ui/EnvironmentEntries.hpp"
#include "ui/Image.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::menunote {

struct SpacePictureRules {
    static constexpr std::size_t maxBytes = 4 * 1024 * 1024;
    // Marks are at most 24 points a side; this leaves room for scale 4.
    static constexpr int longestSide = 96;
};

// The address when it parses and its scheme is "https", compared exactly; none otherwise.
std::optional<std::string> securePictureAddress(const std::optional<std::string>& imageUrl);

// A PNG, JPEG or WebP file by its signature.
bool isAllowedPictureFile(ByteView bytes);
// None for any other file, for a picture over the decoder's pixel limit and for bytes that do
// not decode.
std::optional<ui::Image> decodeSpacePicture(ByteView bytes);

// Fetches through the client, which should be one kept for these pictures alone.
CoverFiles::Fetcher spacePictureFetcher(HttpClient& client, RunLoop& loop);

// A store keyed by the picture's address.
CoverFiles spacePictureStore(RunLoop& loop, CoverFiles::Fetcher fetcher, CoverFiles::Background background);
// On the program's main loop, downloading through a session of its own.
CoverFiles& sharedSpacePictures();

// Where the space marks below take their pictures from; none: sharedSpacePictures().
inline constexpr ui::EnvironmentEntry<CoverFiles*> spacePicturesEntry{"menunote.spacePictures", nullptr};

} // namespace quorin::menunote
