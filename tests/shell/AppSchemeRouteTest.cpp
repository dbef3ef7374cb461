/*
 * Checks what the app's own URL scheme answers, by calling its router directly on a small web
 * bundle written to a temporary folder. The fixture writes the files and builds the scheme; the
 * tests then send requests and compare status, headers and body. A request is refused, matched to
 * a bundle file, or answered with the application page. Several tests change the folder after the
 * scheme exists, because answers must follow the disk as it is at the time of the request.
 */
#include "shell/AppScheme.hpp"

#include "platform/Files.hpp"
#include "shell/OfflinePage.hpp"
#include "tests/shell/SchemeTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace quorin;
using quorin::testing::TempFolder;

namespace {

// Used for the 400 answers as well as the 404s. It is compared as a whole, so an added header
// fails the test.
const AnswerHeaders notFoundHeaders{{"Content-Type", "text/plain; charset=utf-8"},
                                    {"X-Content-Type-Options", "nosniff"}};

// Googletest builds a new fixture for each test, so files that one test adds or changes don't
// reach the next.
class AppSchemeRoute : public ::testing::Test {
  protected:
    // The first write also creates the web folder, which the links below need. outside.txt lies
    // beside that folder, not in it: secret.txt leads out of the bundle and must not be served,
    // while alias.js stays inside and must be. Its target is relative, so it resolves from the
    // folder holding the link.
    AppSchemeRoute() {
        write("index.html", "<!doctype html><p>app</p>");
        write("app.js", "console.log(1)");
        write("Style.CSS", "p{}");
        write("data.bin", "0123456789");
        write("empty.txt", "");
        write("_next/static/chunk.js", "chunk");
        write("notes/page.json", "{}");
        std::filesystem::create_directories(folder.path / "web" / "folder");
        files::writeAtomic(folder.path / "outside.txt", asBytes("outside"));
        std::filesystem::create_symlink(folder.path / "outside.txt", folder.path / "web" / "secret.txt");
        std::filesystem::create_symlink("app.js", folder.path / "web" / "alias.js");
        scheme = makeScheme(folder.path / "web");
    }

    void write(const std::string& name, std::string_view text) {
        const auto path = folder.path / "web" / name;
        std::filesystem::create_directories(path.parent_path());
        files::writeAtomic(path, asBytes(text));
    }

    // Takes the root as an argument so that tests can try an empty, missing or linked folder. The
    // policy function writes its inputs out as text, which lets tests compare them exactly.
    std::shared_ptr<AppScheme> makeScheme(const std::filesystem::path& root) {
        WebBundle bundle{
            root, "https://app.example.test", {"wss://dev.example.test"}, quorin::testing::describePolicy};
        return AppScheme::make({bundle, bodies, nullptr}, loop, work);
    }

    // The router returns its answer directly, so no run loop has to be turned. Mode and sign-in
    // keep their defaults, seen in the policy text as mode=unset and signIn=no.
    SchemeResponse get(const std::string& url, AnswerHeaders headers = {}, std::string method = "GET") {
        AppRequest request;
        request.url = url;
        request.method = std::move(method);
        request.headers = std::move(headers);
        return scheme->route(request);
    }

    // Members are destroyed in reverse order: the fixture lets go of the scheme before the queue
    // and loop it was made with, and the folder goes last.
    TempFolder folder;
    ManualRunLoop loop;
    WorkQueue work{"com.quorin.mac.app-scheme", 2};
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<AppScheme> scheme;
};

std::string text(const SchemeResponse& response) {
    return toString(response.body);
}

TEST_F(AppSchemeRoute, PageRoutesAnswerTheApplicationPageWithItsPolicy) {
    // A path without an extension that matches no file gets the application page, even if it names
    // a real directory such as folder. The offline address with a trailing slash is also just a
    // page route.
    for (const char* url : {"app://quorin/", "app://quorin", "app://quorin/notes/abc", "app://quorin/folder",
                            "app://quorin/_import/unknown-token", "app://quorin/_quorin-offline/"}) {
        const auto response = get(url);
        EXPECT_EQ(response.status, 200) << url;
        EXPECT_EQ(text(response), "<!doctype html><p>app</p>") << url;
        EXPECT_EQ(response.headers,
                  (AnswerHeaders{{"Content-Type", "text/html; charset=utf-8"},
                                 {"Content-Security-Policy",
                                  "mode=unset origin=https://app.example.test extra= wss://dev.example.test "
                                  "server=no signIn=no"},
                                 {"Cache-Control", "no-cache"},
                                 {"Accept-Ranges", "bytes"},
                                 {"X-Content-Type-Options", "nosniff"},
                                 {"Content-Length", "25"}}))
            << url;
    }
}

// Mode and sign-in come from the request, while the origin and the extra address come from the
// bundle.
TEST_F(AppSchemeRoute, ThePolicyIsMadeFromTheRequestsPlace) {
    AppRequest request;
    request.url = "app://quorin/documents";
    request.mode = "account";
    request.signIn = true;
    EXPECT_EQ(
        scheme->route(request).headers.at("Content-Security-Policy"),
        "mode=account origin=https://app.example.test extra= wss://dev.example.test server=no signIn=yes");
}

TEST_F(AppSchemeRoute, BundleFilesCarryTheirTypeAndCacheRule) {
    struct Case {
        const char* url;
        const char* type;
        const char* cache;
        const char* body;
    };
    // A trailing slash after a file name is accepted. The path is decoded before the cache rule is
    // chosen, so %5Fnext gets the same long-lived answer as _next. An empty file is still a 200,
    // with Content-Length 0.
    const Case cases[] = {
        {"app://quorin/app.js", "text/javascript; charset=utf-8", "no-cache", "console.log(1)"},
        {"app://quorin/app.js/", "text/javascript; charset=utf-8", "no-cache", "console.log(1)"},
        {"app://quorin/alias.js", "text/javascript; charset=utf-8", "no-cache", "console.log(1)"},
        {"app://quorin/Style.CSS", "text/css; charset=utf-8", "no-cache", "p{}"},
        {"app://quorin/data.bin", "application/octet-stream", "no-cache", "0123456789"},
        {"app://quorin/notes/page.json", "application/json", "no-cache", "{}"},
        {"app://quorin/_next/static/chunk.js", "text/javascript; charset=utf-8",
         "public, max-age=31536000, immutable", "chunk"},
        {"app://quorin/%5Fnext/static/chunk.js", "text/javascript; charset=utf-8",
         "public, max-age=31536000, immutable", "chunk"},
        {"app://quorin/empty.txt", "text/plain; charset=utf-8", "no-cache", ""},
    };
    for (const auto& c : cases) {
        const auto response = get(c.url);
        EXPECT_EQ(response.status, 200) << c.url;
        EXPECT_EQ(response.headers.at("Content-Type"), c.type) << c.url;
        EXPECT_EQ(response.headers.at("Cache-Control"), c.cache) << c.url;
        EXPECT_EQ(response.headers.at("Content-Length"), std::to_string(std::string_view(c.body).size()))
            << c.url;
        EXPECT_FALSE(response.headers.contains("Content-Security-Policy")) << c.url;
        EXPECT_EQ(text(response), c.body) << c.url;
    }
}

// The type table is keyed by lower-cased extension and matched exactly; text types carry
// their charset. Anything it lacks is plain bytes.
TEST_F(AppSchemeRoute, TheMimeTable) {
    // The function doesn't lower its argument, so PNG finds nothing; the caller has to do that.
    // The last rows are near misses that a prefix or suffix match would wrongly accept.
    const std::pair<const char*, const char*> cases[] = {
        {"html", "text/html; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"map", "application/json"},
        {"woff2", "font/woff2"},
        {"jpeg", "image/jpeg"},
        {"svg", "image/svg+xml"},
        {"pdf", "application/pdf"},
        {"PNG", "application/octet-stream"},
        {"Html", "application/octet-stream"},
        {"", "application/octet-stream"},
        {"exe", "application/octet-stream"},
        {".png", "application/octet-stream"},
        {"pn", "application/octet-stream"},
        {"pngs", "application/octet-stream"},
        {"min.js", "application/octet-stream"},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(bundleMimeType(extension), type) << extension;
}

// A served file takes the type of the last extension of its name, in any letter case.
TEST_F(AppSchemeRoute, AFileIsTypedByTheLastExtensionOfItsName) {
    // A leading dot starts a name, not an extension, so .js is plain bytes, and a dot in a
    // folder's name doesn't count. LICENSE shows that an existing file without an extension is
    // served itself instead of the application page.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.JPG", "image/jpeg"},
        {"Clip.Mp4", "video/mp4"},
        {"app.min.js", "text/javascript; charset=utf-8"},
        {"notes.woff2.txt", "text/plain; charset=utf-8"},
        {"archive.tar.gz", "application/octet-stream"},
        {"LICENSE", "application/octet-stream"},
        {"trailing.", "application/octet-stream"},
        {".js", "application/octet-stream"},
        {"dir.js/README", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) {
        write(name, "x");
        const auto response = get(std::string("app://quorin/") + name);
        EXPECT_EQ(response.status, 200) << name;
        EXPECT_EQ(response.headers.at("Content-Type"), type) << name;
        EXPECT_EQ(text(response), "x") << name;
    }
}

TEST_F(AppSchemeRoute, MissingFilesAndRefusedRoutes) {
    struct Case {
        const char* url;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"app://quorin/missing.png", 404, "Not found"},
        {"app://quorin/secret.txt", 404, "Not found"},
        {"app://quorin/_next/missing", 404, "Not found"},
        {"app://quorin/_next/static/missing.js", 404, "Not found"},
        {"app://quorin/api/notes", 404, "Not found"},
        {"app://quorin:8080/", 404, "Not found"},
        {"app://quorin:0/app.js", 404, "Not found"},
        {"app://other/app.js", 404, "Not found"},
        {"https://quorin/app.js", 404, "Not found"},
        {"not a url", 404, "Not found"},
        {"app://quorin/a/../app.js", 400, "Bad path"},
        {"app://quorin/%2e%2E/app.js", 400, "Bad path"},
        {"app://quorin/./app.js", 400, "Bad path"},
        {"app://quorin/a%2Fb", 400, "Bad path"},
        {"app://quorin/a%5Cb", 400, "Bad path"},
        {"app://quorin/a%00b", 400, "Bad path"},
        {"app://quorin/a%7Fb", 400, "Bad path"},
        {"app://quorin/a//b", 400, "Bad path"},
        {"app://quorin/%ff", 400, "Bad path"},
        // Escapes that do not decode: a bad path of the own host, someone else's address otherwise.
        {"app://quorin/%", 400, "Bad path"},
        {"app://quorin/%zz", 400, "Bad path"},
        {"app://quorin/a/%4", 400, "Bad path"},
        {"app://quorin/app.js%", 400, "Bad path"},
        {"app://quorin/%%41", 400, "Bad path"},
        {"app://quorin/_bridge/%zz", 400, "Bad path"},
        {"app://quorin/%zz?type=image%2Fpng#top", 400, "Bad path"},
        {"app://other/%zz", 404, "Not found"},
        {"app://quorin:8080/%", 404, "Not found"},
        {"app://quo%rin/app.js", 404, "Not found"},
    };
    for (const auto& c : cases) {
        const auto response = get(c.url);
        EXPECT_EQ(response.status, c.status) << c.url;
        EXPECT_EQ(text(response), c.message) << c.url;
        EXPECT_EQ(response.headers, notFoundHeaders) << c.url;
    }
}

TEST_F(AppSchemeRoute, SegmentsAreLimitedTo255Characters) {
    // Characters, not bytes: 255 two-byte letters still make a page route.
    std::string letters;
    // Each round adds one letter, so the segment ends at 255 characters but 510 decoded bytes,
    // which a byte limit of 255 would refuse.
    for (int i = 0; i < 255; ++i)
        letters += "%C3%A9";
    EXPECT_EQ(get("app://quorin/" + letters).status, 200);
    EXPECT_EQ(get("app://quorin/" + std::string(255, 'a')).status, 200);
    EXPECT_EQ(get("app://quorin/" + std::string(256, 'a')).status, 400);
    EXPECT_EQ(get("app://quorin/" + letters + "%C3%A9").status, 400);
}

TEST_F(AppSchemeRoute, OnlyGetAndHeadReachTheBundle) {
    // Method names are case-sensitive, so a lower-case get is refused too.
    for (const char* method : {"POST", "PUT", "DELETE", "get", "OPTIONS"}) {
        const auto response = get("app://quorin/app.js", {}, method);
        EXPECT_EQ(response.status, 405) << method;
        EXPECT_EQ(response.headers.at("Allow"), "GET, HEAD") << method;
        EXPECT_EQ(text(response), "Method not allowed") << method;
    }
    const auto head = get("app://quorin/app.js", {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("Content-Length"), "14");
    EXPECT_TRUE(head.body.empty());
}

TEST_F(AppSchemeRoute, ByteRangesOfABundleFile) {
    struct Case {
        const char* range;
        int status;
        const char* contentRange; // "" for none
        const char* body;
    };
    // The file has 10 bytes, at positions 0 to 9. An end past the last byte is cut back, so 5-100
    // gives 5-9, and -3 means the last three, 7-9. A well-formed range that selects nothing (10-,
    // -0, 4-2) is a 416. A header that isn't a single plain range is ignored and the whole file is
    // sent. Spaces around the whole value are trimmed, but not those within it.
    const Case cases[] = {
        {"bytes=0-0", 206, "bytes 0-0/10", "0"},
        {"bytes=5-100", 206, "bytes 5-9/10", "56789"},
        {"bytes=10-", 416, "bytes */10", ""},
        {"bytes=-3", 206, "bytes 7-9/10", "789"},
        {"bytes=-0", 416, "bytes */10", ""},
        {"bytes=-", 200, "", "0123456789"},
        {"bytes=0-1,4-5", 200, "", "0123456789"},
        {"items=0-1", 200, "", "0123456789"},
        {"bytes=4-2", 416, "bytes */10", ""},
        {"", 200, "", "0123456789"},
        // Only digits between "bytes=", "-" and the end name a range.
        {" bytes=1-2 ", 206, "bytes 1-2/10", "12"},
        {"bytes= 1 - 2 ", 200, "", "0123456789"},
        {"bytes=+1-+2", 200, "", "0123456789"},
        {"bytes=1-+2", 200, "", "0123456789"},
        {"bytes=\t-3", 200, "", "0123456789"},
    };
    for (const auto& c : cases) {
        // The name is lower-case here and capitalised in the HEAD request below; both must be
        // found.
        const auto response = get("app://quorin/data.bin", {{"range", c.range}});
        EXPECT_EQ(response.status, c.status) << c.range;
        EXPECT_EQ(text(response), c.body) << c.range;
        if (*c.contentRange) {
            EXPECT_EQ(response.headers.at("Content-Range"), c.contentRange) << c.range;
        } else {
            EXPECT_FALSE(response.headers.contains("Content-Range")) << c.range;
        }
        if (c.status != 416) {
            EXPECT_EQ(response.headers.at("Content-Length"), std::to_string(std::string_view(c.body).size()))
                << c.range;
        }
    }
    const auto head = get("app://quorin/data.bin", {{"Range", "bytes=2-4"}}, "HEAD");
    EXPECT_EQ(head.status, 206);
    EXPECT_EQ(head.headers.at("Content-Length"), "3");
    EXPECT_TRUE(head.body.empty());
}

TEST_F(AppSchemeRoute, TheOfflinePage) {
    const auto response = get("app://quorin/_quorin-offline?url=app%3A%2F%2Fquorin%2Fnotes");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers,
              (AnswerHeaders{{"Content-Type", "text/html; charset=utf-8"},
                             {"Content-Security-Policy", "default-src 'none'; style-src "
                                                         "'unsafe-inline'; script-src 'unsafe-inline'"},
                             {"X-Content-Type-Options", "nosniff"},
                             {"Cache-Control", "no-store"}}));
    const auto page = text(response);
    // The page is the same constant whatever the url parameter holds, so nothing from the request
    // ends up in the markup. The search below then pins the wording itself.
    EXPECT_EQ(page, offlinePage);
    for (const char* part :
         {"<title>Quorin</title>", "Quorin can't open this page", "id=\"retry\"",
          "Check your internet connection. Notes you wrote on this Mac are safe and sync when "
          "Quorin is back online.",
          "\"app://quorin/\""})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_TRUE(get("app://quorin/_quorin-offline", {}, "HEAD").body.empty());
}

TEST_F(AppSchemeRoute, ABundleWithoutItsPageSaysSo) {
    TempFolder empty;
    auto bare = makeScheme(empty.path);
    AppRequest request;
    request.url = "app://quorin/documents";
    // A page route without index.html is a 503 that tells the user what to do, unlike the plain
    // 404 for a missing file.
    const auto response = bare->route(request);
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(text(response), "The interface built into Quorin is missing. Reinstall Quorin.");
    request.url = "app://quorin/";
    EXPECT_EQ(bare->route(request).status, 503);
}

// The scheme keeps the bundle's folder open between requests: files that come later are still
// served, and a folder that was missing at start is looked for again on each request.
TEST_F(AppSchemeRoute, FilesAndAFolderThatAppearAfterTheStartAreServed) {
    write("later.js", "later");
    EXPECT_EQ(text(get("app://quorin/later.js")), "later");

    TempFolder parent;
    // The web folder doesn't exist yet. The same scheme object must find it once it is made,
    // without being rebuilt.
    auto early = makeScheme(parent.path / "web");
    AppRequest request;
    request.url = "app://quorin/app.js";
    EXPECT_EQ(early->route(request).status, 404);
    std::filesystem::create_directories(parent.path / "web");
    files::writeAtomic(parent.path / "web" / "app.js", asBytes("made later"));
    const auto response = early->route(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text(response), "made later");
}

// Files served once are kept open for the next requests; what a request gets is still the
// file its path names at that moment.
TEST_F(AppSchemeRoute, AServedFileChangedOnDiskIsServedAsItIsNow) {
    const auto web = folder.path / "web";
    const auto kept = web / "_next" / "static" / "kept.js";
    struct Case {
        const char* change;
        std::function<void()> apply;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"replaced by a new file", [&] { files::writeAtomic(kept, asBytes("second")); }, 200, "second"},
        {"written in place", [&] { std::ofstream(kept) << "second, and longer"; }, 200, "second, and longer"},
        {"removed", [&] { std::filesystem::remove(kept); }, 404, "Not found"},
        {"a link out of the bundle",
         [&] {
             std::filesystem::remove(kept);
             std::filesystem::create_symlink(folder.path / "outside.txt", kept);
         },
         404, "Not found"},
        {"a link within the bundle",
         [&] {
             std::filesystem::remove(kept);
             std::filesystem::create_symlink(web / "app.js", kept);
         },
         200, "console.log(1)"},
        {"a fifo",
         [&] {
             std::filesystem::remove(kept);
             // Opening a fifo for reading normally waits for a writer, and none comes here, so the
             // router must answer without blocking. A failed assertion leaves only this lambda,
             // not the test.
             ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
         },
         404, "Not found"},
        {"its folder a link out of the bundle",
         [&] {
             const auto outside = folder.path / "elsewhere";
             std::filesystem::create_directories(outside);
             files::writeAtomic(outside / "kept.js", asBytes("outside"));
             // The real folder has to go before a link can take its name. kept.js exists behind
             // that link, so the 404 comes from its place outside the bundle.
             std::filesystem::remove_all(kept.parent_path());
             std::filesystem::create_symlink(outside, kept.parent_path());
         },
         404, "Not found"},
    };
    for (const auto& c : cases) {
        // Puts the starting state back for each row, whatever the previous one left. remove_all
        // deletes a link itself and doesn't follow it.
        std::filesystem::remove_all(web / "_next" / "static");
        std::filesystem::remove_all(folder.path / "elsewhere");
        write("_next/static/kept.js", "first");
        // This first request lets the scheme open and keep the file. Without it the change below
        // would only test a first read.
        ASSERT_EQ(text(get("app://quorin/_next/static/kept.js")), "first") << c.change;
        c.apply();
        const auto response = get("app://quorin/_next/static/kept.js");
        EXPECT_EQ(response.status, c.status) << c.change;
        EXPECT_EQ(text(response), c.body) << c.change;
    }
}

// The root itself may be a link. Bundle files must still count as inside it, while secret.txt,
// which leads out of the real folder, stays a 404.
TEST_F(AppSchemeRoute, TheRootIsTakenWithItsLinksResolved) {
    std::filesystem::create_symlink(folder.path / "web", folder.path / "web-link");
    auto linked = makeScheme(folder.path / "web-link");
    AppRequest request;
    request.url = "app://quorin/app.js";
    EXPECT_EQ(text(linked->route(request)), "console.log(1)");
    request.url = "app://quorin/secret.txt";
    EXPECT_EQ(linked->route(request).status, 404);
}

} // namespace
