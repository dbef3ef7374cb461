#include "platform/Crypto.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {
Bytes unhex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    return out;
}
} // namespace

TEST(Crypto, Sha256KnownAnswers) {
    EXPECT_EQ(crypto::hex(crypto::sha256(asBytes(""))),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(crypto::hex(crypto::sha256(asBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, HmacSha256Rfc4231Case2) {
    EXPECT_EQ(crypto::hex(crypto::hmacSha256(asBytes("Jefe"), asBytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, HmacSha256Rfc4231Case6KeyLongerThanABlock) {
    Bytes key(131, 0xaa);
    EXPECT_EQ(crypto::hex(
                  crypto::hmacSha256(key, asBytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Crypto, HkdfSha256Rfc5869Case3EmptySaltAndInfo) {
    auto okm = crypto::hkdfSha256(Bytes(22, 0x0b), {}, {}, 42);
    EXPECT_EQ(crypto::hex(okm),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(Crypto, HkdfSha256Rfc5869Case1) {
    auto okm = crypto::hkdfSha256(unhex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"),
                                  unhex("000102030405060708090a0b0c"), unhex("f0f1f2f3f4f5f6f7f8f9"), 42);
    EXPECT_EQ(crypto::hex(okm),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
}

TEST(Crypto, Pbkdf2Sha256KnownAnswer) {
    auto key = crypto::pbkdf2Sha256(asBytes("password"), asBytes("salt"), 1, 32);
    ASSERT_TRUE(key);
    EXPECT_EQ(crypto::hex(*key), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    auto two = crypto::pbkdf2Sha256(asBytes("password"), asBytes("salt"), 2, 32);
    EXPECT_EQ(crypto::hex(*two), "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
}

TEST(Crypto, Pbkdf2RefusesCountsOpenSslCannotTake) {
    EXPECT_FALSE(crypto::pbkdf2Sha256(asBytes("p"), asBytes("s"), 0, 32));
    EXPECT_FALSE(crypto::pbkdf2Sha256(asBytes("p"), asBytes("s"), 0x80000000u, 32));
}

TEST(Crypto, AesGcmNistTestCase3) {
    auto key = unhex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    auto nonce = unhex("cafebabefacedbaddecaf888");
    auto plain = unhex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
        "b16aedf5aa0de657ba637b391aafd255");
    auto box = crypto::aesGcmSeal(key, nonce, plain, {});
    EXPECT_EQ(
        crypto::hex(box),
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
        "c5f61e6393ba7a0abcc9f662898015adb094dac5d93471bdec1a502270e3cc6c");
    EXPECT_EQ(crypto::aesGcmOpen(key, nonce, box, {}), plain);
}

TEST(Crypto, AesGcmRefusesAnyChange) {
    auto key = crypto::randomBytes(32);
    auto nonce = crypto::randomBytes(12);
    auto aad = asBytes("header");
    auto box = crypto::aesGcmSeal(key, nonce, asBytes("secret text"), aad);
    for (std::size_t i = 0; i < box.size(); ++i) {
        auto changed = box;
        changed[i] ^= 0x01;
        EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, changed, aad)) << i;
    }
    EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, box, asBytes("headeR")));
    EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, ByteView(box).first(box.size() - 1), aad));
    EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, ByteView(box).first(15), aad));
    EXPECT_FALSE(crypto::aesGcmOpen(crypto::randomBytes(32), nonce, box, aad));
}

TEST(Crypto, AesGcmKeyIsReusableAcrossBoxes) {
    auto key = crypto::randomBytes(32);
    crypto::AesGcm gcm(key);
    for (int i = 0; i < 3; ++i) {
        auto nonce = crypto::randomBytes(12);
        Bytes plain(1000 + i, static_cast<std::uint8_t>(i));
        Bytes box(plain.size() + 16);
        gcm.seal(nonce, plain, {}, box);
        Bytes back(plain.size());
        ASSERT_TRUE(gcm.open(nonce, box, {}, back));
        EXPECT_EQ(back, plain);
    }
    EXPECT_THROW(crypto::AesGcm(crypto::randomBytes(31)), std::invalid_argument);
}

TEST(Crypto, RandomBytesDiffer) {
    EXPECT_EQ(crypto::randomBytes(32).size(), 32u);
    EXPECT_NE(crypto::randomBytes(16), crypto::randomBytes(16));
}
