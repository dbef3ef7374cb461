#pragma once
// The cover-file store's loader over an engine: one "files.urls" query per batch of keys.
// The links come from engine data that other members of a shared space can write, so only
// addresses the program serves covers from are kept: https and its own app scheme. Any other
// address (file:, http:, data:) is no address at all.
#include "design/CoverFiles.hpp"
#include "engine/EngineClient.hpp"
#include "platform/RunLoop.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin {

// Replies on the main thread; a failed query replies with no answer.
CoverFiles::Loader engineCoverLoader(std::shared_ptr<EngineClient> client, RunLoop& loop);

// The link of one file: no address when it is sealed, absent or not an accepted address; the
// paper and ink pairs only when the palette is set and both colours of a pair parse.
CoverFiles::Link coverLink(const contract::FileLink& link);

// The address when it is an absolute https or app address with a host, else none.
std::optional<std::string> acceptedCoverAddress(const std::string& text);

} // namespace quorin
