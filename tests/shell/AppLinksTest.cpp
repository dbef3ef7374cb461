/*
 * Checks how the app reads links: tables of input and expected result go through the functions,
 * and a failing row prints its input. A page path becomes an in-app address, a link is sorted into
 * in-app, external or refused with the help of the service's address, and a link of the app's own
 * scheme becomes an action or nothing. The tests share one constant and no changing state.
 */
#include "shell/AppLinks.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

const std::string service = "https://app.example.test";

// A path must begin with a single slash. A missing slash, a second one, a space or a byte outside
// ASCII gives the root page, not an error.
TEST(AppLinks, PagePathsBecomeInAppAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"/documents", "app://quorin/documents"},
        {"/d/01HZX3K5T8V0M4G2S9QW7E6RBN#block-abc", "app://quorin/d/01HZX3K5T8V0M4G2S9QW7E6RBN#block-abc"},
        {"/tasks?view=week", "app://quorin/tasks?view=week"},
        {"/", "app://quorin/"},
        {"documents", "app://quorin/"},
        {"//evil.example/x", "app://quorin/"},
        {"", "app://quorin/"},
        {"/a b", "app://quorin/"},
        {"/caf\xc3\xa9", "app://quorin/"},
    };
    for (const auto& [path, address] : cases)
        EXPECT_EQ(appPageURL(path), address) << path;
}

// Scheme and host are lowered and an explicit port is kept. Parse results are dereferenced
// unchecked, so each link here has to parse.
TEST(AppLinks, Origins) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"HTTPS://App.Example.TEST/x", "https://app.example.test"},
        {"http://localhost:3000/", "http://localhost:3000"},
        {"app://quorin/notes", "app://quorin"},
        {"mailto:someone@example.test", std::nullopt},
        {"file:///etc/hosts", std::nullopt},
    };
    for (const auto& [link, origin] : cases)
        EXPECT_EQ(linkOrigin(*parseUrl(link)), origin) << link;
    EXPECT_TRUE(sameOrigin(*parseUrl("https://APP.example.test/a"), *parseUrl(service)));
    EXPECT_FALSE(sameOrigin(*parseUrl("https://app.example.test:444/a"), *parseUrl(service)));
    // Two missing origins don't count as equal, so a file link doesn't even share an origin with
    // itself.
    EXPECT_FALSE(sameOrigin(*parseUrl("file:///a"), *parseUrl("file:///a")));
    EXPECT_EQ(pathQueryFragment(*parseUrl("https://x.test")), "/");
    EXPECT_EQ(pathQueryFragment(*parseUrl("https://x.test/a%20b?q=1#f")), "/a%20b?q=1#f");
}

TEST(AppLinks, ClassifiedLinks) {
    // An https link stays in the app only if its origin is the service's and its path is one of
    // the app's: /settings/account does, /pricing and the bare root don't. Plain http is another
    // origin, hence external. An app address with a port is refused.
    const std::pair<const char*, LinkTarget> cases[] = {
        {"app://quorin/notes/abc?x=1#y", LinkTarget::inApp("/notes/abc?x=1#y")},
        {"app://quorin", LinkTarget::inApp("/")},
        {"APP://QUORIN/tasks", LinkTarget::inApp("/tasks")},
        {"https://app.example.test/settings/account?tab=keys#top",
         LinkTarget::inApp("/settings/account?tab=keys#top")},
        {"https://app.example.test//d/NOTE", LinkTarget::inApp("//d/NOTE")},
        {"https://app.example.test/quick-add", LinkTarget::inApp("/quick-add")},
        {"https://app.example.test/pricing", LinkTarget::external()},
        {"https://app.example.test/", LinkTarget::external()},
        {"https://other.example.test/settings?tab=keys#top", LinkTarget::external()},
        {"http://app.example.test/settings", LinkTarget::external()},
        {"mailto:someone@example.test", LinkTarget::external()},
        {"javascript:alert(1)", LinkTarget::refused()},
        {"file:///etc/passwd", LinkTarget::refused()},
        {"app://quorin:1/x", LinkTarget::refused()},
        {"data:text/html,hi", LinkTarget::refused()},
        {"not a link", LinkTarget::refused()},
    };
    for (const auto& [link, target] : cases)
        EXPECT_EQ(classifyLink(link, service), target) << link;
}

TEST(AppLinks, DeepLinks) {
    const std::string note = "01HZX3K5T8V0M4G2S9QW7E6RBN";
    std::string lowerNote = note;
    for (auto& c : lowerNote)
        c = static_cast<char>(std::tolower(c));
    const std::pair<std::string, std::optional<DeepLink>> cases[] = {
        {"quorin://", DeepLink::open("/documents")},
        {"quorin:", DeepLink::open("/documents")},
        {"QUORIN://tasks", DeepLink::open("/tasks")},
        {"quorin://new", DeepLink::newNote()},
        {"quorin:///new", DeepLink::newNote()},
        {"quorin://new/note", std::nullopt},
        {"quorin://quick-add", DeepLink::quickAdd()},
        {"quorin://quick-add/x", std::nullopt},
        {"quorin://d/" + note, DeepLink::open("/d/" + note)},
        {"quorin://d/" + lowerNote, DeepLink::open("/d/" + note)},
        {"quorin://d/inbox-abc123", DeepLink::open("/d/inbox-abc123")},
        {"quorin://d/inbox-ABC", std::nullopt},
        {"quorin://d/" + note + "/more", std::nullopt},
        {"quorin://d", std::nullopt},
        {"quorin://d/short", std::nullopt},
        {"quorin://d/" + note + "#block-a1b2c3", DeepLink::open("/d/" + note + "#block-a1b2c3")},
        {"quorin://d/" + note + "#comment-Z9", DeepLink::open("/d/" + note + "#comment-Z9")},
        {"quorin://d/" + note + "#x1", DeepLink::open("/d/" + note + "#x1")},
        {"quorin://d/" + note + "#" + std::string(41, 'a'), DeepLink::open("/d/" + note)},
        {"quorin://d/" + note + "#a.b", DeepLink::open("/d/" + note)},
        {"quorin://d/" + note + "#other-x", DeepLink::open("/d/" + note)},
        {"quorin://tasks/week/2024", DeepLink::open("/tasks/week/2024")},
        {"quorin://tasks/week/2024/extra", std::nullopt},
        {"quorin://settings/keys?ignored=1", DeepLink::open("/settings/keys")},
        {"quorin://vesk-ai", DeepLink::open("/vesk-ai")},
        {"quorin://%74asks", DeepLink::open("/tasks")},
        {"quorin://tasks/a.b", std::nullopt},
        {"quorin://tasks/a%20b", std::nullopt},
        {"quorin://tasks/a%2Fb", std::nullopt},
        {"quorin://tasks/%zz", std::nullopt},
        {"quorin://unsorted", std::nullopt},
        {"quorin://Tasks", std::nullopt},
        {"quorin://auth/google?code=1", std::nullopt},
        {"https://tasks", std::nullopt},
        {"quorinx://tasks", std::nullopt},
        {"quorin://tasks/" + std::string(65, 'a'), std::nullopt},
        {"quorin://tasks//x", DeepLink::open("/tasks/x")},
        {"quorin://tasks/" + std::string(580, 'a'), std::nullopt},
        {"not a link", std::nullopt},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(parseDeepLink(link, "quorin"), expected) << link;
    EXPECT_EQ(parseDeepLink("quorin-dev://tasks", "quorin-dev"), DeepLink::open("/tasks"));
    EXPECT_EQ(parseDeepLink("quorin://tasks", "Quorin"), DeepLink::open("/tasks"));
}

TEST(AppLinks, DeepLinksLongerThan600CharactersAreRefused) {
    // The padding sits in the fragment because a long path segment would be refused by itself. The
    // prefix has 17 characters, so 583 more make 600, which passes, and 584 make 601, which
    // doesn't.
    const std::string prefix = "quorin://tasks/a#";
    EXPECT_TRUE(parseDeepLink(prefix + std::string(600 - prefix.size(), 'x'), "quorin"));
    EXPECT_FALSE(parseDeepLink(prefix + std::string(601 - prefix.size(), 'x'), "quorin"));
}

} // namespace
