// Envelope sealing and opening against one raw OpenSSL AES-256-GCM pass over the same
// bytes (fresh context, key set-up and output buffer each time, as a one-shot call does).
#include "platform/Crypto.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoFileKeys.hpp"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

using namespace quorin;
using namespace quorin::LibraryCrypto;

namespace {

// Made once at program start and shared by every sealing and opening benchmark, so an envelope
// sealed during set-up opens again inside the timed loop.
const Bytes libraryKey = crypto::randomBytes(32);
const Bytes rawKey = crypto::randomBytes(32);
// Twelve bytes is the IV length OpenSSL assumes for GCM, so neither raw function sets one; another
// size here would need an extra control call after choosing the cipher.
const Bytes rawNonce = crypto::randomBytes(12);
constexpr std::string_view keyName = "files/ab/abcdef";

// Lets the owning pointer release the context on every way out, the throws included.
struct FreeContext {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, FreeContext>;

// Returns the ciphertext with its 16-byte tag appended, the layout rawOpen expects: 65,536 plain
// bytes give a box of 65,552.
Bytes rawSeal(ByteView plain) {
    Bytes out(plain.size() + crypto::gcmTagSize);
    Context context(EVP_CIPHER_CTX_new());
    auto* ctx = context.get();
    int length = 0;
    // The calls run in order and stop at the first failure. GCM ciphertext is as long as its
    // plaintext and the final call writes no bytes, so length is never read and the tag can go
    // straight to plain.size(). The tag exists only once the final call has succeeded.
    if (EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, rawKey.data(), rawNonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx, out.data(), &length, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx, out.data() + plain.size(), &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + plain.size()) != 1)
        throw std::runtime_error("raw seal");
    return out;
}

// The box must be at least as long as the tag, because the subtraction is unsigned and would wrap.
// A changed box or tag ends in the throw, not in a returned buffer.
Bytes rawOpen(ByteView box) {
    const std::size_t n = box.size() - crypto::gcmTagSize;
    Bytes out(n);
    Context context(EVP_CIPHER_CTX_new());
    auto* ctx = context.get();
    int length = 0;
    // Copied out because the control call takes a non-const pointer while the box is a read-only
    // view.
    unsigned char tag[16];
    std::copy(box.end() - 16, box.end(), tag);
    // The tag has to be set before the final call, which is where it is compared. That call also
    // needs an output pointer, and tag can serve because GCM writes nothing there.
    if (EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, rawKey.data(), rawNonce.data()) != 1 ||
        EVP_DecryptUpdate(ctx, out.data(), &length, box.data(), static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx, tag, &length) != 1)
        throw std::runtime_error("raw open");
    return out;
}

// Callers pass the plaintext size, for opening as well, so the rates of all rows can be compared
// directly.
void report(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void RawSeal(benchmark::State& state) {
    const auto plain = crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rawSeal(plain));
    report(state, plain.size());
}

void RawOpen(benchmark::State& state) {
    // Sealed before the loop, so only the opening is timed.
    const auto box = rawSeal(crypto::randomBytes(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(rawOpen(box));
    report(state, box.size() - crypto::gcmTagSize);
}

void SealChunked(benchmark::State& state) {
    const auto plain = crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sealChunked(libraryKey, keyName, plain));
    report(state, plain.size());
}

void OpenChunked(benchmark::State& state) {
    const auto plain = crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    const auto envelope = sealChunked(libraryKey, keyName, plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(openEnvelope(libraryKey, keyName, envelope));
    report(state, plain.size());
}

void SealWhole(benchmark::State& state) {
    const auto plain = crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sealWhole(libraryKey, keyName, plain));
    report(state, plain.size());
}

void OpenWhole(benchmark::State& state) {
    const auto plain = crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    const auto envelope = sealWhole(libraryKey, keyName, plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(openEnvelope(libraryKey, keyName, envelope));
    report(state, plain.size());
}

// An open library's reads: the file key kept from an earlier read, the envelope opened in the
// buffer it was read into (the copy of that buffer stands for the read).
template <class Seal> void OpenKept(benchmark::State& state, Seal seal) {
    const auto plain = crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    const auto envelope = seal(plain);
    FileKeys keys(libraryKey);
    // Asks for this name's cipher once before timing, so the loop measures reads that find the key
    // already kept.
    keys.cipher(keyName);
    for (auto _ : state) {
        // Opening changes the buffer, so each round starts from a new copy of the sealed envelope;
        // a second opening of the same buffer would not be given an envelope.
        auto buffer = envelope;
        openEnvelopeInPlace(keys, keyName, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    report(state, plain.size());
}

// Reading 64 KiB from the middle of a 4 MiB attachment: two chunks are read and opened.
void ReadPlainRange(benchmark::State& state) {
    const auto envelope = sealChunked(libraryKey, keyName, crypto::randomBytes(4 << 20));
    // The reader fetches its bytes through this callback, which copies the requested part of the
    // envelope. It holds the envelope by reference, so the envelope must be declared first to
    // outlive the reader.
    StreamReader reader(readEnvelopeHeader(envelope, envelope.size()), fileKey(libraryKey, keyName),
                        [&](std::uint64_t offset, std::size_t length) {
                            return Bytes(envelope.begin() + static_cast<std::ptrdiff_t>(offset),
                                         envelope.begin() + static_cast<std::ptrdiff_t>(offset + length));
                        });
    // The extra 1000 bytes keep the range off a round boundary: it runs from 2,098,152 to
    // 2,163,688, which is 1000 bytes past the 2 MiB + 64 KiB mark.
    const std::int64_t from = (2 << 20) + 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.readPlain(from, from + 65536));
    report(state, 65536);
}

} // namespace

BENCHMARK(RawSeal)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(SealChunked)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(SealWhole)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(RawOpen)->Arg(2 << 10)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(OpenChunked)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(OpenWhole)->Arg(2 << 10)->Arg(64 << 10)->Arg(4 << 20);
// The lambda arrives as the seal argument, and the second macro argument tells the two OpenKept
// rows apart in the results.
BENCHMARK_CAPTURE(OpenKept, Whole, [](ByteView plain) { return sealWhole(libraryKey, keyName, plain); })
    ->Arg(2 << 10)
    ->Arg(64 << 10)
    ->Arg(4 << 20);
BENCHMARK_CAPTURE(OpenKept, Chunked, [](ByteView plain) { return sealChunked(libraryKey, keyName, plain); })
    ->Arg(64 << 10)
    ->Arg(4 << 20);
BENCHMARK(ReadPlainRange);
