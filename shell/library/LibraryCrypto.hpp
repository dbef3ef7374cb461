#pragma once
// Key side and envelope side of a protected library: passphrase stretching, the
// wrapped library key kept in the manifest, subkeys, and the "QRN1" envelope of every
// stored file. Everything throws EnvelopeError.
#include "platform/Bytes.hpp"
#include "platform/Crypto.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorin::LibraryCrypto {

class EnvelopeError : public std::runtime_error {
  public:
    explicit EnvelopeError(std::string_view description) : std::runtime_error(std::string(description)) {}
    std::string description() const { return what(); }
};

struct Kdf {
    std::string name; // "PBKDF2-SHA256"
    std::int64_t iterations = 0;
    std::string salt; // base64
    bool operator==(const Kdf&) const = default;
};

// The manifest's "encryption" object.
struct Header {
    std::string alg; // "A256GCM"
    Kdf kdf;
    std::string wrappedKey; // base64 of nonce, ciphertext, tag (60 bytes)
    std::string keyCheck;   // base64 of the first 16 bytes of the check subkey
    bool operator==(const Header&) const = default;
};

struct NewKey {
    Header header;
    Bytes libraryKey;
};

// Counts above this are refused before any stretching: the manifest comes from shared
// folders, and a huge count would hold the caller for hours.
inline constexpr std::int64_t maximumIterations = 10'000'000;

Bytes stretchPassphrase(std::string_view passphrase, ByteView salt, std::int64_t iterations);
NewKey makeHeader(std::string_view passphrase, std::int64_t iterations);
// Nothing when the passphrase does not open the key or the key check differs.
std::optional<Bytes> unwrapKey(const Header& header, std::string_view passphrase);
Bytes deriveSubkey(ByteView libraryKey, std::string_view info, std::size_t count);
std::string keyCheck(ByteView libraryKey);
Bytes randomBytes(std::size_t count);

namespace detail {
// makeHeader with the drawn values given, so that known answers can be checked.
NewKey makeHeaderWith(std::string_view passphrase, std::int64_t iterations, ByteView libraryKey,
                      ByteView salt, ByteView nonce);
} // namespace detail

// Envelopes.
inline constexpr std::string_view magic = "QRN1";
inline constexpr std::size_t headerSize = 17;
inline constexpr std::size_t tagSize = 16;
inline constexpr std::size_t minimumEnvelope = headerSize + tagSize;
inline constexpr std::uint32_t defaultChunkSize = 65536;

struct StreamLayout {
    Bytes header; // 17 bytes as stored
    Bytes prefix; // 8-byte nonce prefix
    std::uint32_t chunkSize = 0;
    std::uint64_t count = 0;
    std::uint64_t plainLength = 0;
    std::uint64_t envelopeLength = 0;
    bool operator==(const StreamLayout&) const = default;
};

Bytes sealWhole(ByteView libraryKey, std::string_view keyName, ByteView plaintext,
                std::optional<ByteView> nonce = std::nullopt);
Bytes sealChunked(ByteView libraryKey, std::string_view keyName, ByteView plaintext,
                  std::optional<ByteView> noncePrefix = std::nullopt,
                  std::uint64_t chunkSize = defaultChunkSize);
Bytes openEnvelope(ByteView libraryKey, std::string_view keyName, ByteView envelope);

// The same envelopes under a library's kept file keys (the chunk size is checked as above).
class FileKeys;
Bytes sealWhole(FileKeys& keys, std::string_view keyName, ByteView plaintext);
Bytes sealChunked(FileKeys& keys, std::string_view keyName, ByteView plaintext,
                  std::uint64_t chunkSize = defaultChunkSize);
// Opens either form within the envelope's own buffer, which is left holding the plaintext
// alone. On failure it throws and the buffer holds neither envelope nor plaintext.
void openEnvelopeInPlace(FileKeys& keys, std::string_view keyName, Bytes& envelope);
Bytes openChunked(ByteView libraryKey, std::string_view keyName, ByteView envelope);
StreamLayout readEnvelopeHeader(ByteView bytes, std::uint64_t storedLength);
bool hasMagic(ByteView bytes);
Bytes chunkNonce(ByteView prefix, std::uint64_t index);
Bytes chunkAAD(ByteView header, bool last);
Bytes openBox(ByteView key, ByteView nonce, ByteView box, ByteView aad);
Bytes fileKey(ByteView libraryKey, std::string_view keyName);

// Reads a chunked envelope by plaintext ranges, opening only the chunks it needs.
class StreamReader {
  public:
    // Given an offset and a length in the stored file, the bytes that could be read there.
    using ReadAt = std::function<Bytes(std::uint64_t offset, std::size_t length)>;

    StreamReader(StreamLayout layout, Bytes key, ReadAt readAt);

    Bytes openChunk(std::int64_t index) const;
    Bytes readPlain(std::int64_t from, std::int64_t to) const;
    const StreamLayout& layout() const { return layout_; }

  private:
    Bytes openChunkWith(crypto::AesGcm& cipher, std::uint64_t index) const;

    StreamLayout layout_;
    Bytes key_;
    ReadAt readAt_;
};

} // namespace quorin::LibraryCrypto
