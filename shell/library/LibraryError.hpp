#pragma once
// The one error of the library layer: a code from a fixed set, a sentence for the
// user, and the library path concerned when there is one.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quorin {

class LibraryError : public std::exception {
  public:
    enum class Code {
        notFound,
        unreadable,
        mismatch,
        invalidPath,
        io,
        notSetUp,
        locked,
        unavailable,
        busy,
        invalidArgument,
        notDownloaded,
        targetHasLibrary,
        wrongPassphrase,
        cancelled,
    };

    LibraryError(Code code, std::string message, std::optional<std::string> path = std::nullopt)
        : code(code), message(std::move(message)), path(std::move(path)) {}

    const char* what() const noexcept override { return message.c_str(); }

    static std::string_view rawValue(Code code);
    // Only an exact raw value gives a code.
    static std::optional<Code> codeFromRaw(std::string_view raw);

    // errno of a failed file call: ENOENT is "No such file.", anything else "io" with the system's text.
    static LibraryError fromErrno(int error, std::optional<std::string> path);
    static LibraryError fromSystemError(const std::system_error& error, std::optional<std::string> path);

    bool operator==(const LibraryError& other) const {
        return code == other.code && message == other.message && path == other.path;
    }

    Code code;
    std::string message;
    std::optional<std::string> path;
};

} // namespace quorin
