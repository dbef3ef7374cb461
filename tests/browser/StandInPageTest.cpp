#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

using StandInPage = quorin::testing::BrowserTest;

TEST_F(StandInPage, BootsWithItsBootObjectAndPingsTheHost) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(value("return await quorinHost.ping(5);"),
              (Json{{"pong", true}, {"version", "0.0.0"}, {"echo", 5}}));
    EXPECT_EQ(value("return await quorinHost.ping();")["echo"], nullptr);

    const auto boot = value("return quorinHost.boot;");
    // Under the test harness the places add no browser sign-in.
    EXPECT_EQ(boot["desktop"],
              Json::array({"callCapture", "clipboard", "commandDone", "dragFile", "dragNotes", "floatNote",
                           "floatOnTop", "indexSpotlight", "openSystemSettings", "print", "quickLook",
                           "recognizeText", "recordCall", "screenAccess", "setShareTarget", "share"}));
    EXPECT_EQ(boot["debug"], false);
    EXPECT_EQ(boot["shell"]["places"],
              (Json{{"current", "library"}, {"background", false}, {"server", nullptr}}));
    EXPECT_EQ(boot["shell"]["deviceName"], "test-machine");
    EXPECT_EQ(value("return document.getElementById('host').textContent;"), "Quorin 0.0.0 on test-machine");
    EXPECT_EQ(view->view().currentUri(), "app://quorin/");
}

TEST_F(StandInPage, ANoteWrittenThroughTheShellIsReadBackFromTheLibraryFolder) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.library === 'none'"));
    EXPECT_EQ(value("return (await quorinShell.call('libSetup', {kind: 'device'})).configured;"), true);

    const auto written = value("return await quorinShell.call('libWrite', {path: 'notes/First.qnote', "
                               "bytes: btoa('Hello from the page'), mode: 'create'});");
    ASSERT_TRUE(written.contains("etag")) << written.dump();
    const auto read = value("return await quorinShell.call('libRead', {path: 'notes/First.qnote'});");
    EXPECT_EQ(read,
              (Json{{"bytes", base64::encode(asBytes("Hello from the page"))}, {"etag", written["etag"]}}));
    const auto file = deviceLibrary() / "notes" / "First.qnote";
    EXPECT_EQ(toString(files::readAll(file)), "Hello from the page");

    // The page's own list and editor show the note.
    value("await showLibrary(); return true;");
    EXPECT_EQ(value("return document.querySelector('#note-list a').textContent;"), "First");
    value("await openNote('notes/First.qnote'); return true;");
    EXPECT_EQ(value("return document.getElementById('note-text').value;"), "Hello from the page");

    // A failed precondition is an answer, not an error.
    const auto stale = value("return await quorinShell.call('libWrite', {path: 'notes/First.qnote', "
                             "bytes: btoa('again'), mode: 'match', ifMatch: 'stale'});");
    EXPECT_EQ(stale, (Json{{"mismatch", true}, {"etag", written["etag"]}}));
}

TEST_F(StandInPage, LargeOptionsAndResultsTravelThroughTheScheme) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.library === 'none'"));
    value("await quorinShell.call('libSetup', {kind: 'device'}); return true;");
    // 300,000 bytes of note: its options are posted ahead and its read answer is fetched.
    const auto size = value(R"(
        const text = "x".repeat(300000);
        await quorinShell.call("libWrite", {path: "notes/Big.qnote", bytes: btoa(text)});
        const read = await quorinShell.call("libRead", {path: "notes/Big.qnote"});
        return atob(read.bytes).length;)");
    EXPECT_EQ(size, 300000);
    EXPECT_EQ(std::filesystem::file_size(deviceLibrary() / "notes" / "Big.qnote"), 300000u);
}

TEST_F(StandInPage, AnEventFromTheHostReachesThePage) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    value("window.heard = []; quorinHost.on((plugin, event, data) => heard.push({plugin, event, data})); "
          "return true;");
    const Json changes{{"changes", {{{"path", "notes/Moved/To/Here.qnote"}, {"kind", "changed"}}}}};
    view->events()->emit("QuorinShell", "libraryChanges", changes);
    ASSERT_TRUE(pageShows("heard.length === 1"));
    EXPECT_EQ(value("return heard[0];"),
              (Json{{"plugin", "QuorinShell"}, {"event", "libraryChanges"}, {"data", changes}}));
    EXPECT_EQ(value("return document.querySelector('#changes li').textContent;"),
              "changed notes/Moved/To/Here.qnote");
}

TEST_F(StandInPage, OnlyTheOwnTopFrameIsAnswered) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    const Json refused{
        {"ok", false},
        {"error", {{"code", "not_allowed"}, {"message", "Only Quorin's own page may ask that."}}}};

    // The handler every frame can reach is never trusted, not even from the own page.
    EXPECT_EQ(value("return await window.webkit.messageHandlers.quorin.postMessage("
                    "{plugin: 'QuorinHost', method: 'ping'});"),
              refused);

    // A frame of another origin gets the refusal, and has no way to the relay.
    const auto answer = value(R"(
        const frameScript = `<script>
          window.addEventListener("quorin:reply", () => parent.postMessage("relay answered", "*"));
          window.dispatchEvent(new CustomEvent("quorin:call",
            {detail: JSON.stringify({id: 1, call: {plugin: "QuorinHost", method: "ping"}})}));
          const loading = document.createElement("script");
          loading.onload = () => parent.postMessage("loaded app.js", "*");
          loading.onerror = () => parent.postMessage("could not load app.js", "*");
          loading.src = "app://quorin/app.js";
          document.head.append(loading);
          window.webkit.messageHandlers.quorin.postMessage({plugin: "QuorinHost", method: "ping"})
            .then((reply) => parent.postMessage(JSON.stringify(reply), "*"),
                  (error) => parent.postMessage("failed: " + error, "*"));
        </script>`;
        const heard = [];
        const both = new Promise((resolve) => window.addEventListener("message", (event) => {
          heard.push(event.data);
          if (heard.length === 2) resolve(heard.sort());
        }));
        const frame = document.createElement("iframe");
        frame.src = "data:text/html," + encodeURIComponent(frameScript);
        document.body.append(frame);
        return await both;)");
    ASSERT_TRUE(answer.is_array() && answer.size() == 2) << answer.dump();
    // Sorted: the load's outcome, then the reply.
    EXPECT_EQ(answer[0], "could not load app.js");
    EXPECT_EQ(json::parse(answer[1].get<std::string>()), refused);

    // The own page is still answered through its bridge.
    EXPECT_EQ(value("return (await quorinHost.ping()).pong;"), true);
}

TEST_F(StandInPage, AFailedLoadShowsTheOfflinePage) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // What the navigation policy does with a failed load of the application's own address.
    std::vector<LoadFailure> failures;
    platformView().setLoadFailed([&](const LoadFailure& failure) {
        failures.push_back(failure);
        gchar* escaped = g_uri_escape_string(failure.uri.c_str(), nullptr, FALSE);
        view->view().load(std::string("app://quorin/_quorin-offline?url=") + escaped);
        g_free(escaped);
    });
    // A staged import file that has gone fails its request.
    staging->files["/_import/gone-file"] = temp / "missing";
    view->view().load("app://quorin/_import/gone-file");
    ASSERT_TRUE(
        spinUntil([&] { return view->view().currentUri().starts_with("app://quorin/_quorin-offline"); }));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].uri, "app://quorin/_import/gone-file");
    ASSERT_TRUE(pageShows("document.querySelector('h1') !== null"));
    EXPECT_EQ(value("return document.querySelector('h1').textContent;"), "Quorin can't open this page");
    EXPECT_EQ(value("return new URL(location.href).searchParams.get('url');"),
              "app://quorin/_import/gone-file");
}

} // namespace
