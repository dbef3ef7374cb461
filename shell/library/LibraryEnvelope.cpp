/*
 * Seals and opens "QRN1" envelopes with AES-GCM, either as one box or as a row of chunks that can
 * be opened separately. The public functions check their arguments, obtain the cipher for the key
 * name and leave the work to helpers shared by both kinds of key source. The header is associated
 * data of each box, so a changed mode, chunk size or nonce prefix makes opening fail. For chunked
 * envelopes readEnvelopeHeader turns the header and the stored length into the layout that the
 * openers and StreamReader work from.
 */
#include "platform/Crypto.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoFileKeys.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace quorin::LibraryCrypto {
namespace {

constexpr std::uint8_t wholeMode = 1;
constexpr std::uint8_t chunkedMode = 2;
constexpr std::size_t modeOffset = 4;
// In whole mode the 12-byte nonce fills bytes 5 to 16. In chunked mode the same bytes hold the
// chunk size (5 to 8) and the nonce prefix (9 to 16), so both headers are 17 bytes long.
constexpr std::size_t nonceOffset = 5;
constexpr std::size_t prefixOffset = 9;
constexpr std::size_t prefixSize = 8;
constexpr std::size_t fileKeySize = 32;
// The chunk index is 32 bits of the nonce; more chunks would reuse nonces.
constexpr std::uint64_t maximumChunks = std::uint64_t(1) << 32;
// The header stores the chunk size in 32 bits.
constexpr std::uint64_t maximumChunkSize = 0xFFFFFFFFu;

crypto::AesGcm cipherFor(ByteView key) {
    if (key.size() != fileKeySize) throw EnvelopeError(texts::integrityFailed);
    return crypto::AesGcm(key);
}

// Opens straight into the caller's buffer; AES-GCM writes plaintext there before the tag is
// checked, so on failure the caller must drop the buffer, which throwing guarantees.
void openInto(crypto::AesGcm& cipher, ByteView nonce, ByteView box, ByteView aad,
              std::span<std::uint8_t> out) {
    // The box is ciphertext followed by its tag, so out must be tagSize bytes shorter than the
    // box.
    if (nonce.size() != crypto::gcmNonceSize || !cipher.open(nonce, box, aad, out))
        throw EnvelopeError(texts::integrityFailed);
}

// Empty plaintext still counts as one chunk, so that there is a tag to check. With chunks of
// 65536, a length of 65536 gives 1 and 65537 gives 2. Testing the remainder avoids the overflow
// that rounding up by addition could cause.
std::uint64_t chunkCount(std::uint64_t plainLength, std::uint64_t chunkSize) {
    return std::max<std::uint64_t>(1, plainLength / chunkSize + (plainLength % chunkSize != 0));
}

void putBigEndian32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t bigEndian32(const std::uint8_t* in) {
    return (std::uint32_t(in[0]) << 24) | (std::uint32_t(in[1]) << 16) | (std::uint32_t(in[2]) << 8) |
           std::uint32_t(in[3]);
}

Bytes makeHeaderBytes(std::uint8_t mode, ByteView tail) {
    Bytes header(magic.begin(), magic.end());
    header.push_back(mode);
    header.insert(header.end(), tail.begin(), tail.end());
    return header;
}

} // namespace

Bytes fileKey(ByteView libraryKey, std::string_view keyName) {
    std::string info(labels::fileKeyPrefix);
    info += keyName;
    return deriveSubkey(libraryKey, info, fileKeySize);
}

bool hasMagic(ByteView bytes) {
    // Asks for one byte beyond the magic, so a caller may read the mode byte right after this
    // returns true.
    return bytes.size() >= magic.size() + 1 && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Eight prefix bytes and four index bytes make the 12-byte nonce; chunk 1 ends in 00 00 00 01. The
// index is cut to 32 bits here, so callers must keep the count within maximumChunks.
Bytes chunkNonce(ByteView prefix, std::uint64_t index) {
    Bytes nonce(prefix.begin(), prefix.end());
    nonce.resize(prefix.size() + 4);
    putBigEndian32(nonce.data() + prefix.size(), static_cast<std::uint32_t>(index));
    return nonce;
}

// The closing byte marks the final chunk. If chunks are cut from the end of a file, the one now in
// last place was sealed with 0 but is opened with 1, and fails.
Bytes chunkAAD(ByteView header, bool last) {
    Bytes aad(header.begin(), header.end());
    aad.push_back(last ? 1 : 0);
    return aad;
}

Bytes openBox(ByteView key, ByteView nonce, ByteView box, ByteView aad) {
    // A shorter box would make the subtraction below wrap around.
    if (box.size() < tagSize) throw EnvelopeError(texts::fileIncomplete);
    auto cipher = cipherFor(key);
    Bytes plain(box.size() - tagSize);
    openInto(cipher, nonce, box, aad, plain);
    return plain;
}

namespace {

Bytes sealWholeWith(crypto::AesGcm& cipher, ByteView plaintext, std::optional<ByteView> nonce) {
    // The drawn bytes need a variable of their own, because the view taken next only points at
    // them.
    auto drawn = nonce ? Bytes() : randomBytes(crypto::gcmNonceSize);
    ByteView used = nonce ? *nonce : ByteView(drawn);
    auto header = makeHeaderBytes(wholeMode, used);
    Bytes out(headerSize + plaintext.size() + tagSize);
    std::memcpy(out.data(), header.data(), headerSize);
    cipher.seal(used, plaintext, header, std::span(out).subspan(headerSize));
    return out;
}

Bytes sealChunkedWith(crypto::AesGcm& cipher, ByteView plaintext, std::optional<ByteView> noncePrefix,
                      std::uint64_t chunkSize) {
    // Relies on checkChunking having run: a chunk size of zero would divide by zero, and one above
    // 32 bits would be cut in the header.
    auto count = chunkCount(plaintext.size(), chunkSize);
    auto drawn = noncePrefix ? Bytes() : randomBytes(prefixSize);
    ByteView prefix = noncePrefix ? *noncePrefix : ByteView(drawn);

    std::uint8_t sizeAndPrefix[4 + prefixSize];
    putBigEndian32(sizeAndPrefix, static_cast<std::uint32_t>(chunkSize));
    std::memcpy(sizeAndPrefix + 4, prefix.data(), prefixSize);
    auto header = makeHeaderBytes(chunkedMode, sizeAndPrefix);

    // Each chunk adds one tag: 100000 bytes in chunks of 65536 make two chunks and 17 + 100000 +
    // 32 = 100049 bytes.
    Bytes out(headerSize + plaintext.size() + tagSize * count);
    std::memcpy(out.data(), header.data(), headerSize);
    std::span<std::uint8_t> body = std::span(out).subspan(headerSize);
    for (std::uint64_t i = 0; i < count; ++i) {
        // The last piece may be shorter, and for empty plaintext the single piece is empty.
        auto piece = plaintext.subspan(i * chunkSize,
                                       std::min<std::uint64_t>(chunkSize, plaintext.size() - i * chunkSize));
        cipher.seal(chunkNonce(prefix, i), piece, chunkAAD(header, i == count - 1), body);
        body = body.subspan(piece.size() + tagSize);
    }
    return out;
}

void checkChunking(std::uint64_t plainLength, std::uint64_t chunkSize) {
    if (chunkSize < 1 || chunkSize > maximumChunkSize) throw EnvelopeError(texts::invalidChunkSize);
    // With the default chunk size the limit is 2^32 chunks of 2^16 bytes, or 2^48 bytes of
    // plaintext.
    if (chunkCount(plainLength, chunkSize) > maximumChunks) throw EnvelopeError(texts::invalidChunkSize);
}

} // namespace

// A given nonce makes the output repeatable. It must not serve two different plaintexts under one
// key name, since AES-GCM loses its protection when a nonce is reused with a key.
Bytes sealWhole(ByteView libraryKey, std::string_view keyName, ByteView plaintext,
                std::optional<ByteView> nonce) {
    if (nonce && nonce->size() != crypto::gcmNonceSize) throw EnvelopeError(texts::nonceSize);
    auto cipher = crypto::AesGcm(fileKey(libraryKey, keyName));
    return sealWholeWith(cipher, plaintext, nonce);
}

Bytes sealWhole(FileKeys& keys, std::string_view keyName, ByteView plaintext) {
    return sealWholeWith(keys.cipher(keyName), plaintext, std::nullopt);
}

Bytes sealChunked(ByteView libraryKey, std::string_view keyName, ByteView plaintext,
                  std::optional<ByteView> noncePrefix, std::uint64_t chunkSize) {
    if (noncePrefix && noncePrefix->size() != prefixSize) throw EnvelopeError(texts::noncePrefixSize);
    checkChunking(plaintext.size(), chunkSize);
    auto cipher = crypto::AesGcm(fileKey(libraryKey, keyName));
    return sealChunkedWith(cipher, plaintext, noncePrefix, chunkSize);
}

Bytes sealChunked(FileKeys& keys, std::string_view keyName, ByteView plaintext, std::uint64_t chunkSize) {
    // Checked before the cipher is fetched, so a refused size neither derives a key nor pushes one
    // out.
    checkChunking(plaintext.size(), chunkSize);
    return sealChunkedWith(keys.cipher(keyName), plaintext, std::nullopt, chunkSize);
}

Bytes openEnvelope(ByteView libraryKey, std::string_view keyName, ByteView envelope) {
    if (!hasMagic(envelope)) throw EnvelopeError(texts::notEncryptedFile);
    if (envelope[modeOffset] == chunkedMode) return openChunked(libraryKey, keyName, envelope);
    if (envelope[modeOffset] != wholeMode) throw EnvelopeError(texts::unknownEnvelopeMode);
    // Exactly 33 bytes is valid: the envelope of an empty plaintext.
    if (envelope.size() < minimumEnvelope) throw EnvelopeError(texts::fileIncomplete);
    auto cipher = crypto::AesGcm(fileKey(libraryKey, keyName));
    Bytes plain(envelope.size() - minimumEnvelope);
    openInto(cipher, envelope.subspan(nonceOffset, crypto::gcmNonceSize), envelope.subspan(headerSize),
             envelope.first(headerSize), plain);
    return plain;
}

Bytes openChunked(ByteView libraryKey, std::string_view keyName, ByteView envelope) {
    auto layout = readEnvelopeHeader(envelope, envelope.size());
    auto cipher = crypto::AesGcm(fileKey(libraryKey, keyName));
    // Distance between stored chunks, 65552 bytes at the default size.
    const std::uint64_t stride = std::uint64_t(layout.chunkSize) + tagSize;
    // The length is computed from the envelope's real size, so a forged header cannot ask for more
    // memory than the envelope itself takes.
    Bytes plain(layout.plainLength);
    auto body = envelope.subspan(headerSize);
    for (std::uint64_t i = 0; i < layout.count; ++i) {
        // Only the last box can be short, and readEnvelopeHeader has made sure that it holds at
        // least a tag, so the subtraction below cannot wrap.
        auto box = body.subspan(i * stride, std::min<std::uint64_t>(stride, body.size() - i * stride));
        openInto(cipher, chunkNonce(layout.prefix, i), box, chunkAAD(layout.header, i == layout.count - 1),
                 std::span(plain).subspan(i * layout.chunkSize, box.size() - tagSize));
    }
    return plain;
}

namespace {

void openInPlaceWith(FileKeys& keys, std::string_view keyName, Bytes& envelope) {
    if (!hasMagic(envelope)) throw EnvelopeError(texts::notEncryptedFile);
    std::span<std::uint8_t> all(envelope);
    if (envelope[modeOffset] == chunkedMode) {
        // The layout owns copies of the header and prefix. Later chunks still need both after the
        // first move has overwritten the start of the envelope.
        auto layout = readEnvelopeHeader(envelope, envelope.size());
        auto& cipher = keys.cipher(keyName);
        const std::uint64_t stride = std::uint64_t(layout.chunkSize) + tagSize;
        auto body = all.subspan(headerSize);
        // Each chunk opens where it lies, then its plaintext moves down over the header and
        // the tags before it; it never reaches a chunk not yet opened.
        for (std::uint64_t i = 0; i < layout.count; ++i) {
            auto box = body.subspan(i * stride, std::min<std::uint64_t>(stride, body.size() - i * stride));
            auto plain = box.first(box.size() - tagSize);
            openInto(cipher, chunkNonce(layout.prefix, i), box,
                     chunkAAD(layout.header, i == layout.count - 1), plain);
            // At the default size chunk 1 moves from offset 65569 down to 65536. That is only 33
            // bytes, so source and target overlap and memcpy would not do.
            std::memmove(envelope.data() + i * layout.chunkSize, plain.data(), plain.size());
        }
        envelope.resize(layout.plainLength);
        return;
    }
    if (envelope[modeOffset] != wholeMode) throw EnvelopeError(texts::unknownEnvelopeMode);
    if (envelope.size() < minimumEnvelope) throw EnvelopeError(texts::fileIncomplete);
    auto& cipher = keys.cipher(keyName);
    auto plain = all.subspan(headerSize, envelope.size() - minimumEnvelope);
    openInto(cipher, all.subspan(nonceOffset, crypto::gcmNonceSize), all.subspan(headerSize),
             all.first(headerSize), plain);
    // The nonce and header are views into this same buffer, so the plaintext may move over them
    // only after the box has been opened.
    std::memmove(envelope.data(), plain.data(), plain.size());
    envelope.resize(plain.size());
}

} // namespace

void openEnvelopeInPlace(FileKeys& keys, std::string_view keyName, Bytes& envelope) {
    try {
        openInPlaceWith(keys, keyName, envelope);
    } catch (...) {
        // What was opened before the failure is not authenticated: none of it may be used.
        envelope.clear();
        throw;
    }
}

// Needs just the first 17 bytes plus the total stored length, so a stream can be laid out without
// reading its body. For 100049 stored bytes and chunks of 65536, the body is 100032, the count 2
// and the last box 34480, giving 65536 + 34480 - 16 = 100000 bytes of plaintext.
StreamLayout readEnvelopeHeader(ByteView bytes, std::uint64_t storedLength) {
    if (bytes.size() < headerSize || !hasMagic(bytes) || bytes[modeOffset] != chunkedMode)
        throw EnvelopeError(texts::notEncryptedStream);
    if (storedLength < minimumEnvelope) throw EnvelopeError(texts::fileIncomplete);
    const std::uint32_t chunkSize = bigEndian32(bytes.data() + nonceOffset);
    if (chunkSize == 0) throw EnvelopeError(texts::invalidChunkSize);
    const std::uint64_t body = storedLength - headerSize;
    const std::uint64_t stride = std::uint64_t(chunkSize) + tagSize;
    const std::uint64_t count = chunkCount(body, stride);
    const std::uint64_t last = body - stride * (count - 1);
    // A remainder smaller than a tag cannot be a chunk; the file was cut off there.
    if (last < tagSize) throw EnvelopeError(texts::fileIncomplete);
    // Chunks past 2^32 would share nonces with earlier ones, so a copied chunk would open.
    if (count > maximumChunks) throw EnvelopeError(texts::invalidChunkSize);
    auto header = bytes.first(headerSize);
    return StreamLayout{
        .header = Bytes(header.begin(), header.end()),
        .prefix = Bytes(header.begin() + prefixOffset, header.end()),
        .chunkSize = chunkSize,
        .count = count,
        .plainLength = (count - 1) * chunkSize + last - tagSize,
        .envelopeLength = storedLength,
    };
}

StreamReader::StreamReader(StreamLayout layout, Bytes key, ReadAt readAt)
    : layout_(std::move(layout)), key_(std::move(key)), readAt_(std::move(readAt)) {
    // The layout is a plain struct that a caller can fill in by hand, so the rules that division
    // and nonces depend on are checked again.
    if (layout_.chunkSize == 0 || layout_.count > maximumChunks) throw EnvelopeError(texts::invalidChunkSize);
}

Bytes StreamReader::openChunk(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= layout_.count)
        throw EnvelopeError(texts::rangeOutOfBounds);
    auto cipher = cipherFor(key_);
    return openChunkWith(cipher, static_cast<std::uint64_t>(index));
}

Bytes StreamReader::openChunkWith(crypto::AesGcm& cipher, std::uint64_t index) const {
    const std::uint64_t stride = std::uint64_t(layout_.chunkSize) + tagSize;
    // A layout that does not hold this chunk (made by hand, or for a longer file) reads nothing.
    if (layout_.envelopeLength < headerSize || index > (layout_.envelopeLength - headerSize) / stride)
        throw EnvelopeError(texts::fileIncomplete);
    const std::uint64_t offset = headerSize + index * stride;
    // The last chunk ends with the envelope, so its box may be shorter than a full stride.
    const std::uint64_t length = std::min(layout_.envelopeLength - offset, stride);
    auto box = readAt_(offset, static_cast<std::size_t>(length));
    // The callback may return fewer bytes than asked for, as when the file has shrunk since the
    // layout was read.
    if (box.size() != length) throw EnvelopeError(texts::fileIncomplete);
    if (box.size() < tagSize) throw EnvelopeError(texts::fileIncomplete);
    Bytes plain(box.size() - tagSize);
    openInto(cipher, chunkNonce(layout_.prefix, index), box,
             chunkAAD(layout_.header, index == layout_.count - 1), plain);
    return plain;
}

// The end is exclusive. With chunks of 65536, the range 65530 to 65540 opens chunks 0 and 1: six
// bytes come from the end of the first, then four from the start of the second, placed at offset 6
// of the result.
Bytes StreamReader::readPlain(std::int64_t from, std::int64_t to) const {
    if (from < 0 || to < from || static_cast<std::uint64_t>(to) > layout_.plainLength)
        throw EnvelopeError(texts::rangeOutOfBounds);
    // Nothing is read or authenticated for an empty range; going on with 0 to 0 would make end - 1
    // wrap.
    if (from == to) return {};
    const std::uint64_t start = static_cast<std::uint64_t>(from);
    const std::uint64_t end = static_cast<std::uint64_t>(to);
    const std::uint64_t size = layout_.chunkSize;
    // One cipher serves the whole range, which spares a key setup per chunk.
    auto cipher = cipherFor(key_);
    Bytes out(end - start);
    // Using end - 1 keeps a range that stops on a chunk boundary from opening the chunk after it.
    for (std::uint64_t i = start / size; i <= (end - 1) / size; ++i) {
        auto plain = openChunkWith(cipher, i);
        const std::uint64_t chunkStart = i * size;
        const std::uint64_t lo = std::max(start, chunkStart) - chunkStart;
        const std::uint64_t hi = std::min(end, chunkStart + size) - chunkStart;
        // A layout that promises more than the chunk holds would otherwise make the copy read past
        // the plaintext.
        if (plain.size() < hi) throw EnvelopeError(texts::fileIncomplete);
        std::memcpy(out.data() + (chunkStart + lo - start), plain.data() + lo, hi - lo);
    }
    return out;
}

} // namespace quorin::LibraryCrypto
