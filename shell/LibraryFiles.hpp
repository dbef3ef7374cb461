#pragma once
// How the app scheme reaches the library's content-addressed files. Both operations may be
// called from any thread at once.
#include "platform/Bytes.hpp"
#include "shell/AppRequest.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorin {

struct LibraryFileInfo {
    std::uint64_t size = 0;
    std::optional<std::string> type;

    bool operator==(const LibraryFileInfo&) const = default;
};

// A file that is missing, or a range that lies outside it.
class LibraryFileMissing : public std::runtime_error {
  public:
    LibraryFileMissing() : std::runtime_error("The file doesn't exist.") {}
};

class LibraryFiles {
  public:
    virtual ~LibraryFiles() = default;
    // Nothing when there is no file of that name.
    virtual std::optional<LibraryFileInfo> info(const std::string& name) = 0;
    // Bytes first to last, inclusive; throws when they cannot be read.
    virtual Bytes read(const std::string& name, std::uint64_t first, std::uint64_t last) = 0;
};

// Until the library is ready: there are no files.
class NoLibraryFiles final : public LibraryFiles {
  public:
    std::optional<LibraryFileInfo> info(const std::string&) override { return std::nullopt; }
    Bytes read(const std::string&, std::uint64_t, std::uint64_t) override { throw LibraryFileMissing(); }
};

// The "_files" route for one name segment. GET and HEAD only (the scheme refuses the
// others first); the query item "type" proposes a content type. A read that fails, or gives
// fewer bytes than asked for, answers 500.
SchemeResponse fileResponse(std::string_view name, std::optional<std::string_view> encodedQuery,
                            const AppRequest& request, LibraryFiles& files);

} // namespace quorin
