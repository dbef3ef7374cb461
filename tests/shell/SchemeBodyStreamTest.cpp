/*
 * Checks that a request body is read from a GIO stream to its end, and that reading stops soon
 * after the bridge's size limit. Both ways leave the stream closed.
 */
#include "shell/SchemeBodyStream.hpp"

#include "shell/BridgeBodies.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>

using namespace quorin;

namespace {

struct Stream {
    // The stream owns a copy that g_free releases, so the argument may be a temporary.
    explicit Stream(const Bytes& bytes)
        : stream(g_memory_input_stream_new_from_data(g_memdup2(bytes.data(), bytes.size()),
                                                     static_cast<gssize>(bytes.size()), g_free)) {}
    ~Stream() { g_object_unref(stream); }
    GInputStream* stream;
};

TEST(SchemeBodyStream, ReadsTheWholeStreamAndClosesIt) {
    Bytes bytes(200'000);
    // With a period of 251, blocks of 65,536 bytes start at different values, so a repeated or
    // swapped block would show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    Stream stream(bytes);
    EXPECT_EQ(readBodyStream(stream.stream), bytes);
    EXPECT_TRUE(g_input_stream_is_closed(stream.stream));

    Stream empty({});
    EXPECT_TRUE(readBodyStream(empty.stream).empty());
}

TEST(SchemeBodyStream, StopsJustPastTheLimit) {
    Stream stream(Bytes(BridgeBodies::maxCallBody + 200'000, 1));
    const auto body = readBodyStream(stream.stream);
    EXPECT_GT(body.size(), BridgeBodies::maxCallBody);
    // The overshoot is bounded, yet the size still tells the caller that the limit was passed.
    EXPECT_LE(body.size(), BridgeBodies::maxCallBody + 65'536);
    EXPECT_TRUE(g_input_stream_is_closed(stream.stream));
}

} // namespace
