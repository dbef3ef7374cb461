/*
 * Sends requests for paths under /_files/ through the application's URL scheme and checks the
 * status, headers, body and number of reads that result. The fixture joins a real AppScheme to a
 * temporary folder of hash-named files, and setFiles has to hand that folder over before a file
 * can be served. The file source can be told to fail or to come up short, which reaches the error
 * answers without a broken disk.
 */
#include "shell/LibraryFiles.hpp"

#include "platform/Crypto.hpp"
#include "platform/Files.hpp"
#include "shell/AppScheme.hpp"
#include "tests/shell/SchemeTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>

using namespace quorin;

namespace {

// Content-addressed files in a folder, as the library keeps its attachments.
class FolderFiles final : public LibraryFiles {
  public:
    explicit FolderFiles(std::filesystem::path folder) : folder(std::move(folder)) {}

    // The name is the hex SHA-256 of the content, 64 characters long, so adding the same bytes
    // twice gives the same name and file.
    std::string add(std::string_view content) {
        auto name = crypto::hex(crypto::sha256(asBytes(content)));
        files::writeAtomic(folder / name, asBytes(content));
        return name;
    }

    std::optional<LibraryFileInfo> info(const std::string& name) override {
        std::error_code error;
        // The error_code overload keeps a missing file from throwing; the empty result is what the
        // route answers with 404.
        const auto size = std::filesystem::file_size(folder / name, error);
        if (error) return std::nullopt;
        return LibraryFileInfo{size, type};
    }
    // Both offsets belong to the range, hence the + 1 below: 50 to 52 is three bytes. The count
    // rises before either failure, so a failed read counts too.
    Bytes read(const std::string& name, std::uint64_t first, std::uint64_t last) override {
        ++reads;
        if (failReads) throw std::runtime_error("disk gone");
        files::Fd fd(::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd) throw LibraryFileMissing();
        auto bytes = files::readAt(fd.get(), first, last - first + 1);
        // Needs a range of at least one byte, as pop_back on an empty container is undefined.
        if (shortReads) bytes.pop_back();
        return bytes;
    }

    std::filesystem::path folder;
    std::optional<std::string> type;
    std::atomic<int> reads = 0;
    bool failReads = false;
    bool shortReads = false;
};

class FilesRoute : public ::testing::Test {
  protected:
    // The path is appended as it stands, so it needs its leading slash and a query that is already
    // percent-encoded.
    SchemeResponse get(const std::string& path, AnswerHeaders headers = {},
                       const std::string& method = "GET") {
        AppRequest request;
        request.url = "app://quorin" + path;
        request.method = method;
        request.headers = std::move(headers);
        return scheme->route(std::move(request));
    }

    // Declared first because the scheme and the library below are built from its path, and members
    // are destroyed in reverse order.
    quorin::testing::TempFolder folder;
    ManualRunLoop loop;
    WorkQueue work{"com.quorin.app-scheme", 1};
    std::shared_ptr<AppScheme> scheme =
        AppScheme::make({WebBundle{folder.path, "", {}, quorin::testing::describePolicy},
                         std::make_shared<BridgeBodies>(), nullptr},
                        loop, work);
    std::shared_ptr<FolderFiles> library = std::make_shared<FolderFiles>(folder.path);
};

// Well formed but never added to the folder, so it gets past the name check and ends in 404, not
// 400.
const std::string someName = std::string(64, 'a');

TEST_F(FilesRoute, BeforeTheLibraryIsReadyNoFileIsFound) {
    const auto response = get("/_files/" + someName);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(toString(response.body), "Not found");
    NoLibraryFiles none;
    EXPECT_THROW(none.read(someName, 0, 0), LibraryFileMissing);
}

TEST_F(FilesRoute, ServesAnAttachmentWithItsStrictHeaders) {
    scheme->setFiles(library);
    const auto name = library->add("PNG picture bytes");
    const auto response = get("/_files/" + name + "?type=image%2Fpng");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(toString(response.body), "PNG picture bytes");
    // Compares the whole map, so an extra header fails as well. The long, immutable caching fits
    // because the name is a hash of the content: other bytes would have another address.
    EXPECT_EQ(response.headers, (AnswerHeaders{{"Content-Type", "image/png"},
                                               {"Content-Security-Policy",
                                                "default-src 'none'; img-src 'self' data:; media-src 'self'; "
                                                "style-src 'unsafe-inline'; sandbox"},
                                               {"Cross-Origin-Resource-Policy", "same-origin"},
                                               {"Cache-Control", "private, max-age=31536000, immutable"},
                                               {"Accept-Ranges", "bytes"},
                                               {"X-Content-Type-Options", "nosniff"},
                                               {"Content-Length", "17"}}));
}

TEST_F(FilesRoute, TheServedType) {
    scheme->setFiles(library);
    const auto name = library->add("some bytes");
    // The type is decoded, lowercased and cut at the semicolon, so "Text/Plain; charset=utf-8" is
    // served as text/plain. The first type parameter wins, and HTML and SVG fall back to plain
    // bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"", "application/octet-stream"},
        {"?type=image%2Fsvg%2Bxml", "application/octet-stream"},
        {"?type=text%2Fhtml", "application/octet-stream"},
        {"?type=Text%2FPlain%3B%20charset%3Dutf-8", "text/plain"},
        {"?type=audio%2Fmp4&type=image%2Fpng", "audio/mp4"},
        {"?other=1&type=video%2Fwebm", "video/webm"},
        {"?type=application%2Fpdf", "application/pdf"},
    };
    for (const auto& [query, type] : cases)
        EXPECT_EQ(get("/_files/" + name + query).headers.at("Content-Type"), type) << query;

    // The library's own type comes first.
    library->type = "audio/mpeg";
    EXPECT_EQ(get("/_files/" + name + "?type=image%2Fpng").headers.at("Content-Type"), "audio/mpeg");
    // A library type that is refused hands the choice to the query instead of going straight to
    // application/octet-stream.
    library->type = "text/html";
    EXPECT_EQ(get("/_files/" + name + "?type=image%2Fpng").headers.at("Content-Type"), "image/png");
}

TEST_F(FilesRoute, NamesAndSegments) {
    scheme->setFiles(library);
    // A malformed name is a 400, capitals included; a missing or an extra path segment is a 404,
    // even beside a well-formed name.
    const std::pair<std::string, int> cases[] = {
        {"/_files/" + std::string(64, 'A'), 400},
        {"/_files/" + std::string(63, 'a'), 400},
        {"/_files/" + std::string(65, 'a'), 400},
        {"/_files/" + someName, 404},
        {"/_files", 404},
        {"/_files/" + someName + "/x", 404},
    };
    for (const auto& [path, status] : cases) {
        const auto response = get(path);
        EXPECT_EQ(response.status, status) << path;
        EXPECT_EQ(toString(response.body), status == 400 ? "Bad file name" : "Not found") << path;
    }
    // No file has this name, yet the answer is 405: the method is judged before the file is looked
    // up.
    const auto post = get("/_files/" + someName, {}, "POST");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.headers.at("Allow"), "GET, HEAD");
}

TEST_F(FilesRoute, RangesForMediaThatSeeks) {
    scheme->setFiles(library);
    const auto name = library->add(std::string(50, 'x') + "0123456789");
    struct Case {
        const char* range;
        int status;
        const char* contentRange;
        std::size_t length;
    };
    // The file has 60 bytes. The last 100 of them are clamped to 0-59 and still answered with 206,
    // the last 10 start at 60 - 10 = 50, and a request for two ranges gets the whole file.
    const Case cases[] = {
        {"bytes=50-52", 206, "bytes 50-52/60", 3},
        {"bytes=100-", 416, "bytes */60", 0},
        {"bytes=-100", 206, "bytes 0-59/60", 60},
        {"bytes=-10", 206, "bytes 50-59/60", 10},
        {"bytes=0-1,2-3", 200, "", 60},
    };
    for (const auto& c : cases) {
        // Spelled in capitals here and as "Range" further down, which holds the lookup to ignoring
        // case.
        const auto response = get("/_files/" + name, {{"RANGE", c.range}});
        EXPECT_EQ(response.status, c.status) << c.range;
        EXPECT_EQ(response.body.size(), c.length) << c.range;
        if (*c.contentRange) {
            EXPECT_EQ(response.headers.at("Content-Range"), c.contentRange) << c.range;
        }
    }
    EXPECT_EQ(toString(get("/_files/" + name, {{"Range", "bytes=50-52"}}).body), "012");
}

TEST_F(FilesRoute, EmptyFilesAndHeadReadNothing) {
    scheme->setFiles(library);
    const auto empty = library->add("");
    const auto whole = get("/_files/" + empty);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.headers.at("Content-Length"), "0");
    const auto ranged = get("/_files/" + empty, {{"Range", "bytes=0-"}});
    EXPECT_EQ(ranged.status, 416);
    EXPECT_EQ(ranged.headers.at("Content-Range"), "bytes */0");

    const auto name = library->add("twelve bytes");
    const auto head = get("/_files/" + name, {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("Content-Length"), "12");
    EXPECT_TRUE(head.body.empty());
    // Covers all three requests above. An empty file has no last byte to name: size - 1 would wrap
    // round in an unsigned offset.
    EXPECT_EQ(library->reads, 0);
}

TEST_F(FilesRoute, AFailedOrShortReadIsAnError) {
    scheme->setFiles(library);
    const auto name = library->add("content");
    library->failReads = true;
    auto response = get("/_files/" + name);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(toString(response.body), "Quorin couldn't read that file.");
    EXPECT_EQ(response.headers, (AnswerHeaders{{"Content-Type", "text/plain; charset=utf-8"},
                                               {"X-Content-Type-Options", "nosniff"}}));
    library->failReads = false;
    // Six of the seven bytes come back, and the route must refuse them rather than send less than
    // the file's size.
    library->shortReads = true;
    EXPECT_EQ(get("/_files/" + name).status, 500);
}

TEST_F(FilesRoute, OnlyTheApplicationsOwnPagesReachTheFiles) {
    scheme->setFiles(library);
    const auto name = library->add("private picture");
    EXPECT_EQ(get("/_files/" + name, {{"Origin", "https://elsewhere.example"}}).status, 403);
    // Browsers send "null" for pages with an opaque origin, such as sandboxed ones, so it must not
    // pass for a missing header.
    EXPECT_EQ(get("/_files/" + name, {{"Origin", "null"}}).status, 403);
    EXPECT_EQ(library->reads, 0);
    EXPECT_EQ(get("/_files/" + name, {{"Origin", "app://quorin"}}).status, 200);
}

} // namespace
