/*
 * Checks that one token can be written, read, replaced and removed as a keychain item, named
 * either for an account or by the older name without a user id. Each test starts with its own
 * in-memory keychain, whose refuse flags make reads or writes fail. Failures show up as false or
 * nullopt, so a caller has no exception to handle.
 */
#include "shell/places/DeviceCredential.hpp"

#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::places::testing {
namespace {

TEST(DeviceCredential, AMissingItemReadsAsNothing) {
    RefusingKeychain keychain;
    EXPECT_EQ(DeviceCredential::forAccount(keychain, tokenService, "u1").read(), std::nullopt);
}

TEST(DeviceCredential, WritingAddsThenReplacesTheToken) {
    RefusingKeychain keychain;
    const auto credential = DeviceCredential::forAccount(keychain, tokenService, "u1");
    ASSERT_TRUE(credential.write("first"));
    EXPECT_EQ(credential.read(), "first");
    ASSERT_TRUE(credential.write("second"));
    EXPECT_EQ(credential.read(), "second");
}

TEST(DeviceCredential, NamesTheAccountAndLegacyItems) {
    RefusingKeychain keychain;
    const auto account = DeviceCredential::forAccount(keychain, tokenService, "u_1");
    const auto legacy = DeviceCredential::legacy(keychain, tokenService);
    EXPECT_EQ(account.account(), "rest-api.u_1");
    EXPECT_EQ(legacy.account(), "rest-api");
    EXPECT_EQ(account.service(), tokenService);
    ASSERT_TRUE(account.write("mine"));
    // "rest-api" is a prefix of "rest-api.u_1", so the items must be matched by their full name; a
    // token stored for an account is not visible through the legacy item.
    EXPECT_EQ(legacy.read(), std::nullopt);
    EXPECT_EQ(keychain.read(tokenService, "rest-api.u_1"), toBytes("mine"));
}

TEST(DeviceCredential, NonAsciiTokensReadBackUnchanged) {
    RefusingKeychain keychain;
    const auto credential = DeviceCredential::legacy(keychain, tokenService);
    // The token mixes characters of two, three and four UTF-8 bytes with an "e" plus a combining
    // accent. The comparison is by bytes, so normalising the text to a single accented letter
    // would fail here.
    const std::string token = "tök€n-🔑-e\u0301";
    ASSERT_TRUE(credential.write(token));
    EXPECT_EQ(credential.read(), token);
}

TEST(DeviceCredential, BytesThatAreNotTextReadAsNothing) {
    RefusingKeychain keychain;
    // 0x61 is "a", but 0xff can't occur in UTF-8. The whole item then reads as nothing, not as the
    // valid part "a".
    const Bytes broken{0x61, 0xff, 0xfe};
    ASSERT_TRUE(keychain.write(tokenService, "rest-api", broken));
    EXPECT_EQ(DeviceCredential::legacy(keychain, tokenService).read(), std::nullopt);
}

TEST(DeviceCredential, KeychainFailuresFoldIntoTheAnswer) {
    RefusingKeychain keychain;
    const auto credential = DeviceCredential::forAccount(keychain, tokenService, "u1");
    ASSERT_TRUE(credential.write("kept"));
    keychain.refuseWrites = true;
    EXPECT_FALSE(credential.write("other"));
    keychain.refuseWrites = false;
    EXPECT_EQ(credential.read(), "kept");
    keychain.refuseReads = true;
    // A refused read gives the same answer as a missing item, so nullopt does not prove that no
    // token is stored.
    EXPECT_EQ(credential.read(), std::nullopt);
    keychain.refuseReads = false;
    credential.remove();
    EXPECT_EQ(credential.read(), std::nullopt);
    // Removing an item that is already gone must pass quietly.
    credential.remove();
}

} // namespace
} // namespace quorin::places::testing
