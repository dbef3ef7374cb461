// Hostile posts to the bridge: floods from frames that may not call, and calls too large to
// read. Both are refused without the host turning the posted values into text.
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

using BridgeFlood = quorin::testing::BrowserTest;

const Json notAllowed{
    {"ok", false}, {"error", {{"code", "not_allowed"}, {"message", "Only Quorin's own page may ask that."}}}};

TEST_F(BridgeFlood, PostsFromFramesThatMayNotCallAreRefusedUnread) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    const auto readBefore = platformView().messagesRead();

    // A frame of another origin posts ten large calls to the handler every frame can reach.
    const auto replies = value(R"(
        const frameScript = `<script>
          const call = {plugin: "QuorinHost", method: "ping", options: {echo: "x".repeat(4000000)}};
          const posts = [];
          for (let i = 0; i < 10; ++i) posts.push(window.webkit.messageHandlers.quorin.postMessage(call));
          Promise.all(posts).then((replies) => parent.postMessage(JSON.stringify(replies), "*"),
                                  (error) => parent.postMessage("failed: " + error, "*"));
        </script>`;
        const heard = new Promise((resolve) =>
          window.addEventListener("message", (event) => resolve(event.data), {once: true}));
        const frame = document.createElement("iframe");
        frame.src = "data:text/html," + encodeURIComponent(frameScript);
        document.body.append(frame);
        return await heard;)");
    ASSERT_TRUE(replies.is_string()) << replies.dump();
    const auto answered = json::parse(replies.get<std::string>());
    ASSERT_EQ(answered.size(), 10u);
    for (const auto& reply : answered)
        EXPECT_EQ(reply, notAllowed);

    // The page's own world reaches the same handler, and is refused unread as well.
    EXPECT_EQ(value("return await window.webkit.messageHandlers.quorin.postMessage("
                    "{plugin: 'QuorinHost', method: 'ping', options: {echo: 'x'.repeat(4000000)}});"),
              notAllowed);
    EXPECT_EQ(platformView().messagesRead(), readBefore);

    // The own page's calls through the relay are still read and answered.
    EXPECT_EQ(value("return (await quorinHost.ping(7)).echo;"), 7);
    EXPECT_EQ(platformView().messagesRead(), readBefore + 1);
}

TEST_F(BridgeFlood, ACallTooLargeToReadIsAnsweredAsUnreadable) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    const Json unreadable{
        {"ok", false},
        {"error", {{"code", "invalid_argument"}, {"message", "Quorin couldn't read that call."}}}};
    // Straight to the relay, past the bridge script that would post such options to the scheme.
    const auto relayed = [&](const std::string& character, int count) {
        return value(R"(
            const id = "too-large-" + Math.random();
            const answered = new Promise((resolve) => window.addEventListener("quorin:reply", (event) => {
              const answer = JSON.parse(event.detail);
              if (answer.id === id) resolve(answer.reply);
            }));
            const call = {plugin: "QuorinHost", method: "ping", options: {echo: character.repeat(count)}};
            window.dispatchEvent(new CustomEvent("quorin:call", {detail: JSON.stringify({id, call})}));
            return await answered;)",
                     {{"character", character}, {"count", count}});
    };

    // More characters than the bound takes bytes: refused on its length alone, never converted.
    const auto readBefore = platformView().messagesRead();
    EXPECT_EQ(relayed("x", 2 * 1024 * 1024), unreadable);
    EXPECT_EQ(platformView().messagesRead(), readBefore);
    // Fewer characters, but more bytes once converted.
    EXPECT_EQ(relayed("\u20ac", 400'000), unreadable);

    // The largest options the bridge script sends inline, in three-byte characters, still arrive.
    const auto echo = value("return (await quorinHost.ping('\u20ac'.repeat(199990))).echo.length;");
    EXPECT_EQ(echo, 199990);
}

} // namespace
