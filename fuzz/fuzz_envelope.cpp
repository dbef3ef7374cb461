// Arbitrary stored bytes through every envelope reader: refusals are EnvelopeError, never a crash.
#include "shell/library/LibraryCrypto.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace quorin;
using namespace quorin::LibraryCrypto;

namespace {

// The key and key names of the format document's vectors, so that seeds open and mutants get deep.
const Bytes libraryKey = [] {
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i);
    return key;
}();
constexpr std::string_view wholeName = "notes/welcome.qnote";
constexpr std::string_view chunkedName = "files/attachment.bin";
// Ranges stay small so that a claimed length far beyond the input cannot ask for gigabytes.
constexpr std::uint64_t longestRange = 1 << 20;

std::uint64_t mix(ByteView bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (auto b : bytes.last(std::min<std::size_t>(bytes.size(), 8)))
        h = (h ^ b) * 1099511628211ull;
    return h;
}

void readThrough(ByteView data, std::uint64_t storedLength) {
    auto layout = readEnvelopeHeader(data, storedLength);
    StreamReader reader(
        layout, fileKey(libraryKey, chunkedName), [data](std::uint64_t offset, std::size_t length) {
            if (offset >= data.size()) return Bytes();
            auto part = data.subspan(offset, std::min<std::uint64_t>(length, data.size() - offset));
            return Bytes(part.begin(), part.end());
        });
    const auto h = mix(data);
    const std::uint64_t from = h % (layout.plainLength + 1);
    const std::uint64_t to = std::min(layout.plainLength, from + (h >> 32) % longestRange);
    try {
        reader.readPlain(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to));
    } catch (const EnvelopeError&) {
    }
    reader.openChunk(static_cast<std::int64_t>(layout.count - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const ByteView data(bytes, size);
    const auto name = size > 4 && data[4] == 1 ? wholeName : chunkedName;
    try {
        openEnvelope(libraryKey, name, data);
    } catch (const EnvelopeError&) {
    }
    try {
        readThrough(data, size);
    } catch (const EnvelopeError&) {
    }
    // The same header with a stored length that the file does not hold: reads come back short.
    try {
        readThrough(data, size + mix(data) % 4096);
    } catch (const EnvelopeError&) {
    }
    return 0;
}
