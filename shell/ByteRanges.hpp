#pragma once
// Reading a Range header against a file's length, and the Content-Range texts of the answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// Inclusive byte offsets, first <= last.
struct ByteSpan {
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    std::uint64_t count() const { return last - first + 1; }
    bool operator==(const ByteSpan&) const = default;
};

struct ByteRange {
    enum class Kind { whole, unsatisfiable, bytes };

    Kind kind = Kind::whole;
    ByteSpan span; // only for bytes: 0 <= first <= last <= length - 1

    static ByteRange whole() { return {Kind::whole, {}}; }
    static ByteRange unsatisfiable() { return {Kind::unsatisfiable, {}}; }
    static ByteRange bytes(std::uint64_t first, std::uint64_t last) { return {Kind::bytes, {first, last}}; }
    bool operator==(const ByteRange&) const = default;
};

// What a present header that names no single byte range means (another unit, a list of
// ranges, "bytes=-", a start beyond any integer, garbage): the app scheme ignores it and
// sends the whole file, the library file handler refuses it. The two also read numbers
// differently: the app scheme takes ASCII digits only, the library file handler also spaces
// or tabs around a number and a "+" before it.
enum class UnusableRange { wholeFile, unsatisfiable };

// Understands one range, "bytes=" start "-" [end] or "bytes=-" count, with optional spaces
// or tabs around the whole value. An end past the file is cut at its last byte and a count
// larger than the file means the whole file, however many digits either has. No header at
// all is always the whole file.
ByteRange parseByteRange(std::optional<std::string_view> header, std::uint64_t length,
                         UnusableRange unusable);

// "bytes " first "-" last "/" length
std::string contentRange(ByteSpan span, std::uint64_t length);
// "bytes */" length, for an unsatisfiable range
std::string unsatisfiedContentRange(std::uint64_t length);

} // namespace quorin
