/*
 * Checks how a library's manifest is read, completed and written. decodeManifest turns bytes into
 * checked JSON with defaults filled in, manifestBytes writes it back in one fixed form, and the
 * header functions translate between the encryption member and LibraryCrypto::Header. The
 * ReadManifest tests run the same decoding behind a FakeFS, whose read each test scripts, to show
 * what comes of a file that is missing, broken or still in the cloud.
 */
#include "shell/library/LibraryManifest.hpp"

#include "shell/library/LibraryError.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace quorin;
using json::Json;
using Code = LibraryError::Code;

namespace {

// Just the four required members. v and encryption are left out on purpose, so that the defaults
// added by decoding show up.
const char* minimal =
    R"({"format": "quorin-library", "libraryId": "01HXAB", "createdAt": 1700000000000, "minWriterVersion": 1})";

Json decodeText(std::string_view text) {
    return decodeManifest(asBytes(text));
}

// Filled by position: algorithm, then key derivation with name, iterations and salt, then wrapped
// key and key check. The last two are both strings, so swapping them would still compile.
LibraryCrypto::Header sampleHeader() {
    return {"A256GCM", {"PBKDF2-SHA256", 600000, "c2FsdHNhbHRzYWx0c2FsdA=="}, "d3JhcHBlZA==", "Y2hlY2s="};
}

// A library file system that only answers reads of the manifest as scripted.
class FakeFS : public LibraryFS {
  public:
    // Has to be set before the first read, since calling an empty std::function throws
    // std::bad_function_call.
    std::function<std::optional<ReadResult>(const std::string&)> onRead;
    std::vector<std::string> reads;
    // One entry for each startDownload call, holding the paths of that call.
    std::vector<std::vector<std::string>> downloads;
    bool downloadFails = false;

    std::optional<ReadResult> read(const std::string& path) override {
        reads.push_back(path);
        return onRead(path);
    }
    void startDownload(const std::vector<std::string>& paths) override {
        // Recorded before the throw, so a request that fails can still be counted.
        downloads.push_back(paths);
        if (downloadFails) throw LibraryError(Code::io, "offline");
    }
    std::vector<LibraryEntry> list(const std::string&) override {
        return unexpected<std::vector<LibraryEntry>>();
    }
    WriteResult write(const std::string&, ByteView, const IfMatch&) override {
        return unexpected<WriteResult>();
    }
    void remove(const std::string&, const std::optional<std::string>&) override { unexpected<int>(); }
    std::vector<ConflictVersion> conflictVersions(const std::string&) override {
        return unexpected<std::vector<ConflictVersion>>();
    }
    void resolveConflicts(const std::string&, const std::vector<std::string>&) override { unexpected<int>(); }

  private:
    // ADD_FAILURE marks the test as failed without ending it, so a value is still needed to
    // return. The void methods use int and drop the result.
    template <typename T> T unexpected() {
        ADD_FAILURE() << "the manifest reader only reads";
        return {};
    }
};

} // namespace

TEST(LibraryManifest, MinimalManifestGainsVersionAndPlainEncryption) {
    auto manifest = decodeText(minimal);
    EXPECT_EQ(manifest, Json::parse(R"({"format": "quorin-library", "libraryId": "01HXAB",
        "createdAt": 1700000000000, "minWriterVersion": 1, "v": 1, "encryption": null})"));
    // The creation time, 1700000000000, doesn't fit in 32 bits; it has to stay a whole number and
    // not become a floating-point one.
    EXPECT_TRUE(manifest["v"].is_number_integer());
    EXPECT_TRUE(manifest["createdAt"].is_number_integer());
}

TEST(LibraryManifest, PresentVersionAndEncryptionAreKept) {
    // Defaults only fill gaps. A higher version, an encryption object that is no usable header,
    // and an unknown member all pass through untouched; decoding doesn't judge them.
    auto manifest = decodeText(R"({"format": "quorin-library", "libraryId": "a", "createdAt": 1,
        "minWriterVersion": 3, "v": 7, "encryption": {"alg": "x"}, "extra": [1, "two"]})");
    EXPECT_EQ(manifest["v"], 7);
    EXPECT_EQ(manifest["encryption"], Json::parse(R"({"alg": "x"})"));
    EXPECT_EQ(manifest["extra"], Json::parse(R"([1, "two"])"));
}

TEST(LibraryManifest, AcceptedEdges) {
    // The limits of what passes: an id of 64 characters from letters, digits, "-" and "_". The
    // number check is loose, so 1.5, -2 and even true or false are accepted for the two numeric
    // members, and v may be of another type altogether.
    const std::string accepted[] = {
        R"({"format": "quorin-library", "libraryId": ")" + std::string(64, 'z') +
            R"(", "createdAt": 1, "minWriterVersion": 1})",
        R"({"format": "quorin-library", "libraryId": "A-z_09", "createdAt": 1.5, "minWriterVersion": -2})",
        R"({"format": "quorin-library", "libraryId": "x", "createdAt": true, "minWriterVersion": false})",
        R"({"format": "quorin-library", "libraryId": "x", "createdAt": 1, "minWriterVersion": 1, "v": "odd"})",
    };
    for (const auto& text : accepted)
        EXPECT_NO_THROW(decodeText(text)) << text;
}

TEST(LibraryManifest, RefusalsInOrder) {
    const std::string notLibrary = "Not a Quorin library.";
    const std::string missing = "The library file is missing fields.";
    auto with = [](const std::string& members) { return "{" + members + "}"; };
    const std::string format = R"("format": "quorin-library")";
    const std::string rest = R"("createdAt": 1, "minWriterVersion": 1)";
    // The format is checked first: {"format": "other"} lacks every other member too, yet the
    // answer is "Not a Quorin library." Only with the exact format text, in the right case and
    // without a trailing space, do the other members count. An id of 65 characters is one too
    // long, and "abc\n" decodes to an id ending in a line feed, which a pattern that tolerates a
    // final line break would let through.
    const std::pair<std::string, std::string> cases[] = {
        {"[]", notLibrary},
        {R"([{"format": "quorin-library"}])", notLibrary},
        {"{}", notLibrary},
        {with(R"("format": "quorin-library ", "libraryId": "a", )" + rest), notLibrary},
        {with(R"("format": "Quorin-library", "libraryId": "a", )" + rest), notLibrary},
        {with(R"("format": 1, "libraryId": "a", )" + rest), notLibrary},
        {with(R"("libraryId": "a", )" + rest), notLibrary},
        {with(R"("format": "other")"), notLibrary},
        {with(format + ", " + rest), missing},
        {with(format + R"(, "libraryId": ")" + std::string(65, 'a') + R"(", )" + rest), missing},
        {with(format + R"(, "libraryId": "a.b", )" + rest), missing},
        {with(format + R"(, "libraryId": "", )" + rest), missing},
        {with(format + R"(, "libraryId": "abc\n", )" + rest), missing},
        {with(format + R"(, "libraryId": "a/b", )" + rest), missing},
        {with(format + R"(, "libraryId": 12, )" + rest), missing},
        {with(format + R"(, "libraryId": "a", "createdAt": "1700000000000", "minWriterVersion": 1)"),
         missing},
        {with(format + R"(, "libraryId": "a", "createdAt": null, "minWriterVersion": 1)"), missing},
        {with(format + R"(, "libraryId": "a", "minWriterVersion": 1)"), missing},
        {with(format + R"(, "libraryId": "a", "createdAt": 1)"), missing},
        {with(format + R"(, "libraryId": "a", "createdAt": 1, "minWriterVersion": "1")"), missing},
        {with(format + R"(, "libraryId": "a", "createdAt": 1, "minWriterVersion": [1])"), missing},
    };
    for (const auto& [text, message] : cases) {
        try {
            decodeText(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const LibraryError& error) {
            EXPECT_EQ(error.code, Code::unreadable) << text;
            EXPECT_EQ(error.message, message) << text;
            // The decoder is given bytes and no file name, so its errors carry no path.
            EXPECT_FALSE(error.path.has_value()) << text;
        }
    }
}

TEST(LibraryManifest, BytesThatAreNotJsonGiveTheReadersError) {
    // These fail in the JSON reader, before any manifest check, and so with a different error
    // type. That includes a bare 5, null or string: the top level must be an object or array. "[]"
    // gets past the reader and is refused as not a library in the test above.
    for (std::string_view text : {"", "{", "nul", "{\"format\": \"quorin-library\",}", "5",
                                  "\"quorin-library\"", "null", "{} {}", "\xff"})
        EXPECT_THROW(decodeText(text), json::JsonError) << text;
}

TEST(LibraryManifest, WrittenFormIsSortedPrettyWithUnescapedSlashAndFinalLineFeed) {
    // The members are set out of alphabetical order, so the sorted result can't come from the
    // order of insertion.
    Json manifest = Json::object();
    manifest["v"] = 1;
    manifest["minWriterVersion"] = 1;
    manifest["libraryId"] = "01HXAB";
    manifest["format"] = "quorin-library";
    manifest["encryption"] = headerDictionary(sampleHeader());
    manifest["createdAt"] = 1700000000000;
    manifest["origin"] = "https://example.com/a/b";
    manifest["name"] = "Bücher";
    // Sorting applies to nested objects as well, with two spaces for each level. The slashes and
    // the "ü" are written as they are, not as escapes, and the text ends in one line feed.
    const std::string expected = R"({
  "createdAt": 1700000000000,
  "encryption": {
    "alg": "A256GCM",
    "kdf": {
      "iterations": 600000,
      "name": "PBKDF2-SHA256",
      "salt": "c2FsdHNhbHRzYWx0c2FsdA=="
    },
    "keyCheck": "Y2hlY2s=",
    "wrappedKey": "d3JhcHBlZA=="
  },
  "format": "quorin-library",
  "libraryId": "01HXAB",
  "minWriterVersion": 1,
  "name": "Bücher",
  "origin": "https://example.com/a/b",
  "v": 1
}
)";
    EXPECT_EQ(toString(manifestBytes(manifest)), expected);
}

TEST(LibraryManifest, DecodedManifestWritesAsItReads) {
    auto manifest = decodeText(minimal);
    // The defaults are written out too: a file with four members comes back with six. Reading that
    // again changes nothing more.
    EXPECT_EQ(toString(manifestBytes(manifest)), R"({
  "createdAt": 1700000000000,
  "encryption": null,
  "format": "quorin-library",
  "libraryId": "01HXAB",
  "minWriterVersion": 1,
  "v": 1
}
)");
    EXPECT_EQ(decodeManifest(manifestBytes(manifest)), manifest);
}

TEST(LibraryManifest, UnknownKeysSurviveAPassphraseChange) {
    // futureKey stands for a member that this program doesn't know. A passphrase change replaces
    // encryption alone, so the rest has to outlive both writing and reading, including the higher
    // minWriterVersion.
    auto manifest = decodeText(R"({"format": "quorin-library", "libraryId": "lib", "createdAt": 5,
        "minWriterVersion": 2, "v": 1, "encryption": null, "futureKey": {"nested": [1, 2.5, "x/y"]}})");
    manifest["encryption"] = headerDictionary(sampleHeader());
    auto again = decodeManifest(manifestBytes(manifest));
    EXPECT_EQ(again["futureKey"], Json::parse(R"({"nested": [1, 2.5, "x/y"]})"));
    EXPECT_EQ(again["minWriterVersion"], 2);
    EXPECT_EQ(manifestHeader(again), sampleHeader());
}

TEST(LibraryManifest, UnserialisableManifestIsNotTurnedIntoBytes) {
    Json manifest = decodeText(minimal);
    // The byte 0xff can't occur in UTF-8, so this string has no JSON form. The failure has to
    // surface as a LibraryError, not as the JSON library's own exception.
    manifest["note"] = std::string("bad \xff byte");
    try {
        manifestBytes(manifest);
        ADD_FAILURE() << "gave bytes";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.code, Code::io);
        EXPECT_EQ(error.message, "The library file couldn't be written.");
        EXPECT_FALSE(error.path.has_value());
    }
}

TEST(LibraryManifest, HeaderDictionaryShape) {
    auto dictionary = headerDictionary(sampleHeader());
    EXPECT_EQ(dictionary, Json::parse(R"({"alg": "A256GCM", "kdf": {"name": "PBKDF2-SHA256",
        "iterations": 600000, "salt": "c2FsdHNhbHRzYWx0c2FsdA=="}, "wrappedKey": "d3JhcHBlZA==",
        "keyCheck": "Y2hlY2s="})"));
    // Iterations must be written as a whole number, because a header with a fraction there is
    // refused when read back.
    EXPECT_TRUE(dictionary["kdf"]["iterations"].is_number_integer());
    EXPECT_EQ(headerFromJson(dictionary), sampleHeader());
}

TEST(LibraryManifest, HeaderOnlyFromAWellFormedEncryptionObject) {
    // Puts the encryption text into an otherwise valid manifest. Decoding accepts it whatever it
    // holds, so a refusal below can only come from manifestHeader.
    auto manifestWith = [](const std::string& encryption) {
        return decodeText(
            R"({"format": "quorin-library", "libraryId": "a", "createdAt": 1, "minWriterVersion": 1,
            "encryption": )" +
            encryption + "}");
    };
    const std::string kdf = R"("kdf": {"name": "PBKDF2-SHA256", "iterations": 600000, "salt": "c2Fs"})";
    const std::string keys = R"("wrappedKey": "d3I=", "keyCheck": "a2M=")";
    // One fault in each case: no object, a missing member, or a member of the wrong type.
    // Iterations are checked more strictly than createdAt: true is refused here, as are 2.5, "9"
    // and 1e30, which is too large for an integer. The result is simply no header, not an error.
    const std::string refused[] = {
        "null",
        R"("A256GCM")",
        "[]",
        "{}",
        R"({"alg": "A256GCM", )" + kdf + R"(, "wrappedKey": "d3I="})",
        R"({)" + kdf + ", " + keys + "}",
        R"({"alg": 1, )" + kdf + ", " + keys + "}",
        R"({"alg": "A256GCM", "kdf": "PBKDF2", )" + keys + "}",
        R"({"alg": "A256GCM", "kdf": {"name": "PBKDF2-SHA256", "iterations": 2.5, "salt": "c2Fs"}, )" + keys +
            "}",
        R"({"alg": "A256GCM", "kdf": {"name": "PBKDF2-SHA256", "iterations": true, "salt": "c2Fs"}, )" +
            keys + "}",
        R"({"alg": "A256GCM", "kdf": {"name": "PBKDF2-SHA256", "iterations": "9", "salt": "c2Fs"}, )" + keys +
            "}",
        R"({"alg": "A256GCM", "kdf": {"name": "PBKDF2-SHA256", "salt": "c2Fs"}, )" + keys + "}",
        R"({"alg": "A256GCM", "kdf": {"name": "PBKDF2-SHA256", "iterations": 1e30, "salt": "c2Fs"}, )" +
            keys + "}",
    };
    for (const auto& encryption : refused)
        EXPECT_FALSE(manifestHeader(manifestWith(encryption))) << encryption;

    // Unknown members such as "future" and "note" don't spoil a complete header; they are passed
    // over.
    auto header = manifestHeader(
        manifestWith(R"({"alg": "A256GCM", "future": 1, )" + kdf + ", " + keys + R"(, "note": null})"));
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, (LibraryCrypto::Header{"A256GCM", {"PBKDF2-SHA256", 600000, "c2Fs"}, "d3I=", "a2M="}));
    // Decoding would have added "encryption": null, but an object that never went through it must
    // give no header as well.
    EXPECT_FALSE(manifestHeader(Json::object()));
}

TEST(ReadManifest, GivesTheManifestAndItsEtag) {
    FakeFS fs;
    // The etag is handed on exactly as the file system gave it, next to the decoded manifest.
    fs.onRead = [](const std::string&) { return ReadResult{toBytes(minimal), "abc-12-x"}; };
    auto read = readManifest(fs);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->manifest, decodeText(minimal));
    EXPECT_EQ(read->etag, "abc-12-x");
    // One read is enough, with a path relative to the library's root.
    EXPECT_EQ(fs.reads, std::vector<std::string>{"quorin-library.json"});
    EXPECT_TRUE(fs.downloads.empty());
}

TEST(ReadManifest, FailuresGiveNothing) {
    struct Case {
        const char* name;
        std::function<std::optional<ReadResult>(const std::string&)> onRead;
    };
    // Whether the read throws, the bytes aren't JSON or the decoder refuses them, readManifest
    // gives nothing. Its caller therefore can't tell a missing manifest from a damaged one.
    const Case cases[] = {
        {"missing",
         [](const std::string&) -> std::optional<ReadResult> {
             throw LibraryError(Code::notFound, "No such file.", "quorin-library.json");
         }},
        {"unreadable",
         [](const std::string&) -> std::optional<ReadResult> {
             throw LibraryError(Code::io, "The file couldn't be read.", "quorin-library.json");
         }},
        {"not JSON",
         [](const std::string&) {
             return ReadResult{toBytes("{"), "e"};
         }},
        {"not a library",
         [](const std::string&) {
             return ReadResult{toBytes("[]"), "e"};
         }},
        {"missing fields",
         [](const std::string&) {
             return ReadResult{toBytes(R"({"format": "quorin-library"})"), "e"};
         }},
    };
    for (const auto& c : cases) {
        FakeFS fs;
        fs.onRead = c.onRead;
        EXPECT_FALSE(readManifest(fs)) << c.name;
        // A download is for a file that is known but not here yet; a failed read or broken content
        // must not start one.
        EXPECT_TRUE(fs.downloads.empty()) << c.name;
    }
}

TEST(ReadManifest, ManifestStillInTheCloudAsksForItsDownload) {
    // Run twice because the request itself may fail, for instance when offline. That error has to
    // stay inside readManifest, and the answer is the same either way.
    for (bool downloadFails : {false, true}) {
        FakeFS fs;
        fs.downloadFails = downloadFails;
        // An empty result, in contrast to a thrown notFound, means that the file exists but its
        // content hasn't arrived.
        fs.onRead = [](const std::string&) { return std::nullopt; };
        EXPECT_FALSE(readManifest(fs));
        // One call with one path, also in the round where startDownload throws, so a failed
        // request isn't repeated on the spot.
        EXPECT_EQ(fs.downloads, std::vector<std::vector<std::string>>{{"quorin-library.json"}});
    }
}
