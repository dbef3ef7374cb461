/*
 * Checks how typed values are read out of the JSON options of a shell call, and how a thrown
 * failure becomes a BridgeError. The readers for text, numbers and flags answer nullopt when the
 * key is missing or holds another type, and the list reader gives an empty list. The bytes reader
 * throws a LibraryError instead, which the error conversion can then turn into a bridge error.
 * Nearly all reads use one constant object with a value for each case.
 */
#include "shell/ShellOptions.hpp"

#include "shell/CloudError.hpp"
#include "shell/library/LibraryError.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorin;
using json::Json;

namespace {

const Json options = {
    {"text", "value"},
    {"number", 42},
    {"fraction", 2.5},
    {"whole", 7.0},
    {"negative", -3},
    {"huge", 1e300},
    {"flag", true},
    {"nothing", nullptr},
    {"list", {"a", 1, "b", nullptr, {"c"}}},
    {"bytes", "AAEC/w=="},
    {"badBytes", "AAE"},
    {"spaced", "AA EC"},
    {"unsigned", 18446744073709551615ull},
};

TEST(ShellOptions, Strings) {
    EXPECT_EQ(optionString(options, "text"), "value");
    for (const char* key : {"number", "flag", "nothing", "list", "missing"})
        EXPECT_EQ(optionString(options, key), std::nullopt) << key;
    // Options that are not an object at all read as having no such key, rather than throwing.
    EXPECT_EQ(optionString(Json::array(), "text"), std::nullopt);
    // Entries that are not text are skipped and the rest keep their order: 1, null and the nested
    // list fall out, leaving a and b.
    EXPECT_EQ(optionStrings(options, "list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(optionStrings(options, "text").empty());
    EXPECT_TRUE(optionStrings(options, "missing").empty());
}

TEST(ShellOptions, Numbers) {
    const std::pair<const char*, std::optional<std::int64_t>> integers[] = {
        {"number", 42},
        {"whole", 7},
        {"negative", -3},
        {"fraction", std::nullopt},
        {"huge", std::nullopt},
        {"flag", std::nullopt},
        {"text", std::nullopt},
        {"missing", std::nullopt},
        {"unsigned", std::nullopt},
    };
    // 7.0 is taken as 7 because nothing is lost, while 2.5 is refused, not rounded. 1e300 and
    // 18446744073709551615 lie above the largest 64-bit signed value, 9223372036854775807, and are
    // refused, not clamped or wrapped.
    for (const auto& [key, expected] : integers)
        EXPECT_EQ(optionInt(options, key), expected) << key;
    EXPECT_EQ(optionDouble(options, "fraction"), 2.5);
    EXPECT_EQ(optionDouble(options, "number"), 42.0);
    EXPECT_EQ(optionDouble(options, "flag"), std::nullopt);
    EXPECT_EQ(optionBool(options, "flag"), true);
    // Flags are not converted from numbers, nor numbers from flags.
    EXPECT_EQ(optionBool(options, "number"), std::nullopt);
}

TEST(ShellOptions, Bytes) {
    // AAEC decodes to 0, 1, 2 and /w== to the single byte 255.
    EXPECT_EQ(optionBytes(options, "bytes"), (Bytes{0, 1, 2, 255}));
    // "AAE" lacks its padding and "AA EC" holds a space: decoding is strict about both.
    for (const char* key : {"badBytes", "spaced", "number", "missing", "nothing"}) {
        try {
            optionBytes(options, key);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << key;
        } catch (const LibraryError& error) {
            EXPECT_EQ(error, LibraryError(LibraryError::Code::invalidArgument, "Bytes are needed.")) << key;
        }
    }
    // An empty text is valid and means zero bytes, unlike a missing key.
    EXPECT_EQ(optionBytes(Json{{"empty", ""}}, "empty"), Bytes{});
}

TEST(ShellOptions, EveryFailureBecomesABridgeError) {
    // Exception pointers can hold thrown values of unrelated types, even the int 42. Bridge errors
    // pass unchanged, library errors keep message and path, a standard exception keeps its message
    // under io, and 42, having no message, gets a fixed one.
    const std::pair<std::exception_ptr, BridgeError> cases[] = {
        {std::make_exception_ptr(BridgeError("not_allowed", "No.", "a/b")),
         BridgeError("not_allowed", "No.", "a/b")},
        {std::make_exception_ptr(
             LibraryError(LibraryError::Code::notFound, "No such file.", "notes/x.qnote")),
         BridgeError("not_found", "No such file.", "notes/x.qnote")},
        {std::make_exception_ptr(LibraryError(LibraryError::Code::wrongPassphrase, "Wrong.")),
         BridgeError("wrong_passphrase", "Wrong.")},
        {std::make_exception_ptr(std::runtime_error("The disk is full.")),
         BridgeError("io", "The disk is full.")},
        {std::make_exception_ptr(42), BridgeError("io", "The operation couldn't be completed.")},
    };
    for (const auto& [error, expected] : cases)
        EXPECT_EQ(asBridgeError(error), expected) << expected.message;
}

} // namespace
