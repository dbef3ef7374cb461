/*
 * Checks the hashing, key derivation, AES-GCM and curve functions against published test vectors,
 * and then the rules on bad input. Vectors are written as hex, turned into bytes by unhex and
 * compared again as hex, so a failed check prints something readable. Keys and nonces made at
 * random are used where a test needs a relation, such as a round trip, and not a fixed answer. Two
 * kinds of failure are kept apart: a key of the wrong length throws, while data that does not
 * check out gives an empty or false result.
 */
#include "platform/Crypto.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorin;

namespace {
// Takes two digits at a time, so "0b0c" gives the bytes 11 and 12. Empty text gives no bytes,
// which the empty Ed25519 message relies on, and a single digit left at the end is dropped.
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
    // 131 bytes is more than the 64-byte block of SHA-256, so HMAC has to hash the key first
    // instead of padding it.
    Bytes key(131, 0xaa);
    EXPECT_EQ(crypto::hex(
                  crypto::hmacSha256(key, asBytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Crypto, HkdfSha256Rfc5869Case3EmptySaltAndInfo) {
    // 42 bytes are more than one 32-byte hash output, so the result takes in 10 bytes of a second
    // round. The salt and info are both empty.
    auto okm = crypto::hkdfSha256(Bytes(22, 0x0b), {}, {}, 42);
    EXPECT_EQ(crypto::hex(okm),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(Crypto, HkdfSha256Rfc5869Case1) {
    // The same output length as above, this time with a salt and info that must both enter the
    // result.
    auto okm = crypto::hkdfSha256(unhex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"),
                                  unhex("000102030405060708090a0b0c"), unhex("f0f1f2f3f4f5f6f7f8f9"), 42);
    EXPECT_EQ(crypto::hex(okm),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
}

TEST(Crypto, Pbkdf2Sha256KnownAnswer) {
    // One iteration is the smallest count accepted, as 0 is refused in the next test.
    auto key = crypto::pbkdf2Sha256(asBytes("password"), asBytes("salt"), 1, 32);
    ASSERT_TRUE(key);
    EXPECT_EQ(crypto::hex(*key), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    // The same input with one more iteration must give a different key, so the count really
    // reaches the derivation.
    auto two = crypto::pbkdf2Sha256(asBytes("password"), asBytes("salt"), 2, 32);
    EXPECT_EQ(crypto::hex(*two), "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
}

TEST(Crypto, Pbkdf2RefusesCountsOpenSslCannotTake) {
    EXPECT_FALSE(crypto::pbkdf2Sha256(asBytes("p"), asBytes("s"), 0, 32));
    // 0x80000000 is 2147483648, one more than the largest 32-bit int, which is the type OpenSSL
    // takes the count in. It has to be refused and not wrapped to a negative number.
    EXPECT_FALSE(crypto::pbkdf2Sha256(asBytes("p"), asBytes("s"), 0x80000000u, 32));
}

TEST(Crypto, AesGcmNistTestCase3) {
    auto key = unhex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    auto nonce = unhex("cafebabefacedbaddecaf888");
    auto plain = unhex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
        "b16aedf5aa0de657ba637b391aafd255");
    // The box is the ciphertext with the 16-byte tag behind it: 64 bytes of plain text give 80
    // bytes. The nonce is not part of it and has to be kept by the caller.
    auto box = crypto::aesGcmSeal(key, nonce, plain, {});
    EXPECT_EQ(
        crypto::hex(box),
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
        "c5f61e6393ba7a0abcc9f662898015adb094dac5d93471bdec1a502270e3cc6c");
    // The result of opening is optional, so this holds only if the tag was accepted and the text
    // is the same.
    EXPECT_EQ(crypto::aesGcmOpen(key, nonce, box, {}), plain);
}

TEST(Crypto, AesGcmRefusesAnyChange) {
    auto key = crypto::randomBytes(32);
    auto nonce = crypto::randomBytes(12);
    auto aad = asBytes("header");
    auto box = crypto::aesGcmSeal(key, nonce, asBytes("secret text"), aad);
    // Flips the lowest bit of each byte in turn. With 11 bytes of text and 16 of tag that is 27
    // boxes, so damage to the ciphertext and damage to the tag are both covered.
    for (std::size_t i = 0; i < box.size(); ++i) {
        auto changed = box;
        changed[i] ^= 0x01;
        EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, changed, aad)) << i;
    }
    // The header is not stored in the box but is covered by the tag, so opening with a different
    // one must fail.
    EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, box, asBytes("headeR")));
    EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, ByteView(box).first(box.size() - 1), aad));
    // 15 bytes cannot hold even the tag, so the length has to be checked before the tag is split
    // off.
    EXPECT_FALSE(crypto::aesGcmOpen(key, nonce, ByteView(box).first(15), aad));
    EXPECT_FALSE(crypto::aesGcmOpen(crypto::randomBytes(32), nonce, box, aad));
}

TEST(Crypto, AesGcmKeyIsReusableAcrossBoxes) {
    auto key = crypto::randomBytes(32);
    crypto::AesGcm gcm(key);
    for (int i = 0; i < 3; ++i) {
        // A fresh nonce for each box, since GCM loses its protection when a nonce is used twice
        // with one key for different texts.
        auto nonce = crypto::randomBytes(12);
        // The lengths 1000, 1001 and 1002 are not multiples of the 16-byte cipher block, so each
        // ends in a partial block.
        Bytes plain(1000 + i, static_cast<std::uint8_t>(i));
        // seal and open write into buffers sized by the caller: text plus 16 bytes for sealing,
        // and the text alone for opening.
        Bytes box(plain.size() + 16);
        gcm.seal(nonce, plain, {}, box);
        Bytes back(plain.size());
        ASSERT_TRUE(gcm.open(nonce, box, {}, back));
        EXPECT_EQ(back, plain);
    }
    // One byte short of the 32 used above, and refused when the cipher is constructed and not at
    // its first use.
    EXPECT_THROW(crypto::AesGcm(crypto::randomBytes(31)), std::invalid_argument);
}

// A cipher keys each direction when it is first used: whichever comes second must still have
// the key, and both must keep working once the two are made.
TEST(Crypto, AesGcmKeepsItsKeyForTheDirectionUsedSecond) {
    auto key = unhex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    auto nonce = unhex("cafebabefacedbaddecaf888");
    auto plain = unhex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72");
    // Made by the one-shot function, so the expected box does not depend on the object whose two
    // directions are being tested.
    const auto box = crypto::aesGcmSeal(key, nonce, plain, {});
    for (bool opensFirst : {true, false}) {
        SCOPED_TRACE(opensFirst ? "opens first" : "seals first");
        crypto::AesGcm gcm(key);
        Bytes back(plain.size());
        Bytes sealed(box.size());
        // Skipped in the second round, where the seal below is then the first use of the cipher.
        if (opensFirst) {
            ASSERT_TRUE(gcm.open(nonce, box, {}, back));
        }
        gcm.seal(nonce, plain, {}, sealed);
        EXPECT_EQ(sealed, box);
        // Clears what an earlier open may have left, so that old bytes cannot pass for a
        // successful second one.
        std::fill(back.begin(), back.end(), 0);
        ASSERT_TRUE(gcm.open(nonce, box, {}, back));
        EXPECT_EQ(back, plain);
        // Seals once more after an open. The same key, nonce and text always give the same box, so
        // the bytes can be compared directly.
        gcm.seal(nonce, plain, {}, sealed);
        EXPECT_EQ(sealed, box);
    }
}

TEST(Crypto, RandomBytesDiffer) {
    EXPECT_EQ(crypto::randomBytes(32).size(), 32u);
    // Two equal results by chance are as good as impossible, at 1 in 2^128.
    EXPECT_NE(crypto::randomBytes(16), crypto::randomBytes(16));
}

TEST(Crypto, X25519Rfc7748AliceAndBob) {
    const auto alice = crypto::X25519PrivateKey::fromRaw(
        unhex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
    const auto bob = crypto::X25519PrivateKey::fromRaw(
        unhex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
    EXPECT_EQ(crypto::hex(alice.publicKey()),
              "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(crypto::hex(bob.publicKey()),
              "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const std::string shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    // Each side joins its own private key with the other's public key, and both must arrive at the
    // same secret.
    auto aliceSide = alice.sharedSecret(bob.publicKey());
    auto bobSide = bob.sharedSecret(alice.publicKey());
    ASSERT_TRUE(aliceSide && bobSide);
    EXPECT_EQ(crypto::hex(*aliceSide), shared);
    EXPECT_EQ(crypto::hex(*bobSide), shared);
    // The raw form comes back exactly as it was given. X25519 clears the low three bits of the
    // first byte when it computes, which would turn 77 into 70, but that change must not show
    // here.
    EXPECT_EQ(crypto::hex(alice.raw()), "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
}

TEST(Crypto, X25519NewKeysAgreeAndSurviveTheirRawForm) {
    const auto one = crypto::X25519PrivateKey::generate();
    const auto other = crypto::X25519PrivateKey::generate();
    EXPECT_NE(one.raw(), other.raw());
    EXPECT_NE(one.publicKey(), other.publicKey());
    // Rebuilds a key from its raw bytes. Its secret with the other key is then compared with the
    // one computed from the opposite side, so the stored copy has to be fully equal to the first.
    const auto stored = crypto::X25519PrivateKey::fromRaw(one.raw());
    EXPECT_EQ(stored.publicKey(), one.publicKey());
    auto secret = stored.sharedSecret(other.publicKey());
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), crypto::curveKeySize);
    EXPECT_EQ(secret, other.sharedSecret(one.publicKey()));
}

// Points of small order: the agreement would give an all-zero secret, which a peer can force.
TEST(Crypto, X25519RefusesPeerKeysOfSmallOrder) {
    const auto key = crypto::X25519PrivateKey::generate();
    // Each of these has the proper 32 bytes, so the length check lets it through and the agreement
    // itself has to refuse it. The answer is an empty optional and not an exception, because the
    // key comes from the peer and not from a mistake of the caller.
    for (const char* peer : {
             "0000000000000000000000000000000000000000000000000000000000000000",
             "0100000000000000000000000000000000000000000000000000000000000000",
             "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
             "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157",
             "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
             "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
             "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
         })
        EXPECT_EQ(key.sharedSecret(unhex(peer)), std::nullopt) << peer;
}

TEST(Crypto, CurveKeysOfTheWrongLengthThrow) {
    const auto x25519 = crypto::X25519PrivateKey::generate();
    const auto ed25519 = crypto::Ed25519PrivateKey::generate();
    // A genuine signature, so the length of the key is the only thing wrong in the verify call
    // below.
    const auto signature = ed25519.sign(asBytes("m"));
    // Empty, one byte short, one byte long and double the proper 32.
    for (std::size_t size : {0u, 31u, 33u, 64u}) {
        SCOPED_TRACE(size);
        const Bytes key(size, 9);
        EXPECT_THROW(crypto::X25519PrivateKey::fromRaw(key), std::invalid_argument);
        EXPECT_THROW(crypto::Ed25519PrivateKey::fromRaw(key), std::invalid_argument);
        EXPECT_THROW(x25519.sharedSecret(key), std::invalid_argument);
        EXPECT_THROW(crypto::ed25519Verify(key, asBytes("m"), signature), std::invalid_argument);
    }
}

TEST(Crypto, Ed25519Rfc8032Vectors) {
    // All fields but the name are hex. The seed is the 32-byte private key from which the public
    // key follows.
    struct Vector {
        const char* name;
        std::string seed, publicKey, message, signature;
    };
    // Long values are split over several literals that the compiler joins, so the breaks carry no
    // meaning. The first message is empty, which is a valid thing to sign.
    const Vector vectors[] = {
        {"TEST 1", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25"
         "bf5f0"
         "595bbe24655141438e7a100b"},
        {"TEST 2", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387"
         "b2eae"
         "b4302aeeb00d291612bb0c00"},
        {"TEST 3", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7"
         "c15e9"
         "716ed28dc027beceea1ec40a"},
        {"TEST 1024", "f5e5767cf153319517630f226876b86c8160cc583bc013744c6bf255f5cc0ee5",
         "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e",
         "08b8b2b733424243760fe426a4b54908632110a66c2f6591eabd3345e3e4eb98"
         "fa6e264bf09efe12ee50f8f54e9f77b1e355f6c50544e23fb1433ddf73be84d8"
         "79de7c0046dc4996d9e773f4bc9efe5738829adb26c81b37c93a1b270b20329d"
         "658675fc6ea534e0810a4432826bf58c941efb65d57a338bbd2e26640f89ffbc"
         "1a858efcb8550ee3a5e1998bd177e93a7363c344fe6b199ee5d02e82d522c4fe"
         "ba15452f80288a821a579116ec6dad2b3b310da903401aa62100ab5d1a36553e"
         "06203b33890cc9b832f79ef80560ccb9a39ce767967ed628c6ad573cb116dbef"
         "efd75499da96bd68a8a97b928a8bbc103b6621fcde2beca1231d206be6cd9ec7"
         "aff6f6c94fcd7204ed3455c68c83f4a41da4af2b74ef5c53f1d8ac70bdcb7ed1"
         "85ce81bd84359d44254d95629e9855a94a7c1958d1f8ada5d0532ed8a5aa3fb2"
         "d17ba70eb6248e594e1a2297acbbb39d502f1a8c6eb6f1ce22b3de1a1f40cc24"
         "554119a831a9aad6079cad88425de6bde1a9187ebb6092cf67bf2b13fd65f270"
         "88d78b7e883c8759d2c4f5c65adb7553878ad575f9fad878e80a0c9ba63bcbcc"
         "2732e69485bbc9c90bfbd62481d9089beccf80cfe2df16a2cf65bd92dd597b07"
         "07e0917af48bbb75fed413d238f5555a7a569d80c3414a8d0859dc65a46128ba"
         "b27af87a71314f318c782b23ebfe808b82b0ce26401d2e22f04d83d1255dc51a"
         "ddd3b75a2b1ae0784504df543af8969be3ea7082ff7fc9888c144da2af58429e"
         "c96031dbcad3dad9af0dcbaaaf268cb8fcffead94f3c7ca495e056a9b47acdb7"
         "51fb73e666c6c655ade8297297d07ad1ba5e43f1bca32301651339e22904cc8c"
         "42f58c30c04aafdb038dda0847dd988dcda6f3bfd15c4b4c4525004aa06eeff8"
         "ca61783aacec57fb3d1f92b0fe2fd1a85f6724517b65e614ad6808d6f6ee34df"
         "f7310fdc82aebfd904b01e1dc54b2927094b2db68d6f903b68401adebf5a7e08"
         "d78ff4ef5d63653a65040cf9bfd4aca7984a74d37145986780fc0b16ac451649"
         "de6188a7dbdf191f64b5fc5e2ab47b57f7f7276cd419c17a3ca8e1b939ae49e4"
         "88acba6b965610b5480109c8b17b80e1b7b750dfc7598d5d5011fd2dcc5600a3"
         "2ef5b52a1ecc820e308aa342721aac0943bf6686b64b2579376504ccc493d97e"
         "6aed3fb0f9cd71a43dd497f01f17c0e2cb3797aa2a2f256656168e6c496afc5f"
         "b93246f6b1116398a346f1a641f3b041e989f7914f90cc2c7fff357876e506b5"
         "0d334ba77c225bc307ba537152f3f1610e4eafe595f6d9d90d11faa933a15ef1"
         "369546868a7f3a45a96768d40fd9d03412c091c6315cf4fde7cb68606937380d"
         "b2eaaa707b4c4185c32eddcdd306705e4dc1ffc872eeee475a64dfac86aba41c"
         "0618983f8741c5ef68d3a101e8a3b8cac60c905c15fc910840b94c00a0b9d0",
         "0aab4c900501b3e24d7cdf4663326a3a87df5e4843b2cbdb67cbf6e460fec350aa5371b1508f9f4528ecea23c436d94b5e8"
         "fcd4f"
         "681e30a6ac00a9704a188a03"},
    };
    for (const auto& vector : vectors) {
        SCOPED_TRACE(vector.name);
        const auto key = crypto::Ed25519PrivateKey::fromRaw(unhex(vector.seed));
        const auto message = unhex(vector.message);
        EXPECT_EQ(message.size(), vector.message.size() / 2);
        EXPECT_EQ(crypto::hex(key.publicKey()), vector.publicKey);
        // raw gives back the seed itself and not the longer key that signing derives from it.
        EXPECT_EQ(crypto::hex(key.raw()), vector.seed);
        // Ed25519 uses no randomness when signing, so the signature can be compared byte for byte.
        EXPECT_EQ(crypto::hex(key.sign(message)), vector.signature);
        // Verifies with the vector's own public key and signature, so this check does not lean on
        // the two computed above.
        EXPECT_TRUE(crypto::ed25519Verify(unhex(vector.publicKey), message, unhex(vector.signature)));
    }
}

TEST(Crypto, Ed25519NewKeysSignWhatTheyVerify) {
    const auto key = crypto::Ed25519PrivateKey::generate();
    const auto other = crypto::Ed25519PrivateKey::generate();
    EXPECT_NE(key.raw(), other.raw());
    const auto stored = crypto::Ed25519PrivateKey::fromRaw(key.raw());
    EXPECT_EQ(stored.publicKey(), key.publicKey());
    // The text holds a line break and quotes, and is signed as plain bytes.
    const auto message = asBytes("device\n{\"name\":\"laptop\"}");
    const auto signature = stored.sign(message);
    EXPECT_EQ(signature.size(), crypto::ed25519SignatureSize);
    // The rebuilt key and the first one must sign alike, which holds because signing is
    // deterministic.
    EXPECT_EQ(signature, key.sign(message));
    EXPECT_TRUE(crypto::ed25519Verify(key.publicKey(), message, signature));
    // The signature is sound but belongs to another key, so it must be turned down.
    EXPECT_FALSE(crypto::ed25519Verify(other.publicKey(), message, signature));
}

// A wrong signature is an answer, never an exception.
TEST(Crypto, Ed25519WrongSignaturesAreFalse) {
    const auto key = crypto::Ed25519PrivateKey::generate();
    const auto publicKey = key.publicKey();
    const auto message = asBytes("a statement");
    const auto signature = key.sign(message);
    // Goes through all 64 bytes, so both halves of the signature, R in the first 32 bytes and S in
    // the last 32, are each shown to matter.
    for (std::size_t i = 0; i < signature.size(); ++i) {
        auto changed = signature;
        changed[i] ^= 0x01;
        EXPECT_FALSE(crypto::ed25519Verify(publicKey, message, changed)) << i;
    }
    // Leaves R as it was and sets S to the largest value its 32 bytes can hold, which is beyond
    // the group order.
    auto overOrder = signature;
    std::fill(overOrder.begin() + 32, overOrder.end(), 0xff);
    auto longer = signature;
    longer.push_back(0);
    // Wrong lengths stand beside wrong contents here: a signature of 0, 63 or 65 bytes has to give
    // false, unlike a key of the wrong length, which throws.
    const std::pair<const char*, Bytes> wrong[] = {
        {"empty", {}},
        {"short", Bytes(signature.begin(), signature.end() - 1)},
        {"long", longer},
        {"zeros", Bytes(64, 0)},
        {"S past the group order", overOrder},
    };
    for (const auto& [name, bad] : wrong)
        EXPECT_NO_THROW(EXPECT_FALSE(crypto::ed25519Verify(publicKey, message, bad)) << name) << name;
    // The genuine signature with a message that differs in the case of one letter, and then with
    // no message at all.
    EXPECT_FALSE(crypto::ed25519Verify(publicKey, asBytes("a statemenT"), signature));
    EXPECT_FALSE(crypto::ed25519Verify(publicKey, {}, signature));
    // 32 bytes whose y has no x on the curve: no key signed this, and that is all it says.
    const auto noPoint = unhex("0200000000000000000000000000000000000000000000000000000000000000");
    // The key has the right length, so this is an ordinary false and not the invalid_argument that
    // a key of 31 bytes gets.
    EXPECT_NO_THROW(EXPECT_FALSE(crypto::ed25519Verify(noPoint, message, signature)));
}
