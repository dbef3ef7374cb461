#pragma once
// Staged import files, streamed to the page in pieces instead of read whole.
#include "platform/Bytes.hpp"
#include "shell/FileAnswer.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quorin {

inline constexpr std::size_t stagedPieceSize = 4'194'304;

// Where the import stages the files it hands to the page.
class StagedFiles {
  public:
    virtual ~StagedFiles() = default;
    // The file staged for a percent-encoded path under "/_import/", or nothing.
    virtual std::optional<std::filesystem::path> file(std::string_view encodedPath) = 0;
};

// Where the pieces go. Each call hands over on the main thread and answers false once the web
// view has stopped the request.
class StreamSink {
  public:
    virtual ~StreamSink() = default;
    virtual bool respond(std::uint64_t size) = 0;
    virtual bool deliver(Bytes piece) = 0;
};

enum class StreamEnd { complete, stopped, cutShort };

// "Content-Type" application/octet-stream, the length, "no-store" and "nosniff".
AnswerHeaders stagedFileHeaders(std::uint64_t size);

// Announces the size, then reads and hands over pieces of at most stagedPieceSize bytes until
// `size` bytes have gone. A read that fails or ends early cuts the stream short: the page
// must not take a truncated file for the whole one. Nothing past `size` is sent.
StreamEnd streamPieces(int fd, std::uint64_t size, StreamSink& sink);

} // namespace quorin
