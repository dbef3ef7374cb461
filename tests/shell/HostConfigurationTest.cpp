/*
 * Checks what a HostConfiguration derives from a HostEnvironment: folders, origins, keychain
 * names, the web data store, the defaults file and the switches. The tests fill an environment
 * whose folders lie under a temporary folder, build a configuration from it and compare what its
 * methods answer. QUORIN_USER_DATA decides most of the results: with it set, the data moves to
 * that folder and names gain a tag hashed from its path, and only then do the URL and shell
 * switches count. The table at the end covers splitList, which needs no configuration.
 */
#include "shell/HostConfiguration.hpp"

#include "platform/Crypto.hpp"
#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorin;
using quorin::testing::TempFolder;

namespace {

class HostConfigurationTest : public ::testing::Test {
  protected:
    // Builds an environment without touching the disk, so a folder that exists later was made by
    // the configuration or by the test itself. The documents folder is called "Dokumente" and not
    // "Documents", which lets an assertion tell the supplied folder from the fallback below the
    // home folder.
    HostEnvironment environment(std::map<std::string, std::string> variables) const {
        HostEnvironment env;
        env.variables = std::move(variables);
        env.home = folder.path / "home";
        env.workingFolder = folder.path / "work";
        env.userDataFolder = folder.path / "home" / ".local" / "share";
        env.userDocumentsFolder = folder.path / "home" / "Dokumente";
        env.resourcesFolder = folder.path / "resources";
        env.bundle = BundleInfo::built();
        return env;
    }

    // Takes the web root and puts build.json one level down, in its "shell" subfolder. Folders
    // that already exist are left as they are, so it can be called again for the same root.
    void writeBuildFile(const std::filesystem::path& shell, std::string_view text) {
        std::filesystem::create_directories(shell / "shell");
        files::writeAtomic(shell / "shell" / "build.json", asBytes(text));
    }

    // GoogleTest makes a new fixture for each test, so no test sees the files of another.
    TempFolder folder;
};

TEST_F(HostConfigurationTest, TheDefaultInstallation) {
    HostConfiguration config(environment({}));
    EXPECT_FALSE(config.usesCustomDataFolder());
    EXPECT_EQ(config.customDataFolder(), std::nullopt);
    EXPECT_EQ(config.dataFolderTag(), std::nullopt);
    EXPECT_EQ(config.dataFolder(), folder.path / "home" / ".local" / "share" / "Quorin");
    // Neither the fixture nor this test creates the folder, so it can only exist if the
    // configuration made it.
    EXPECT_TRUE(std::filesystem::is_directory(config.dataFolder()));
    EXPECT_EQ(config.documentsDirectoryURL(), folder.path / "home" / "Dokumente");
    // A name with the "com.quorin." prefix and one without it must end up as the same service, so
    // the prefix is added only where it is lacking.
    EXPECT_EQ(config.keychainServiceName("com.quorin.device-token"), "com.quorin.device-token");
    EXPECT_EQ(config.keychainServiceName("device-token"), "com.quorin.device-token");
    EXPECT_EQ(config.websiteDataStore(), WebsiteDataStore{});
    EXPECT_EQ(config.appDefaults().file(), config.dataFolder() / "defaults" / "com.quorin.Quorin.json");
    EXPECT_EQ(config.shellFolder(), folder.path / "resources" / "web");
    EXPECT_EQ(config.appOrigin(), builtInAppOrigin);
    EXPECT_EQ(config.serviceOrigin(), builtInAppOrigin);
    EXPECT_TRUE(config.extraConnectSources().empty());
    EXPECT_EQ(config.urlScheme(), "quorin");
    EXPECT_EQ(config.appVersion(), "0.0.0");
    EXPECT_EQ(config.appBuild(), "");
    EXPECT_EQ(config.keychainAccessGroup(), std::nullopt);
    EXPECT_FALSE(config.isOffline());
    // This process is a test run, yet the answer is false, because it comes from the environment
    // passed in, which has no QUORIN_TEST_HARNESS.
    EXPECT_FALSE(config.isRunningTests());
}

TEST_F(HostConfigurationTest, ACustomDataFolderMakesASeparateInstance) {
    // The tilde stands for the home folder of the environment, not that of the process, and the
    // trailing slash must vanish before the path is compared or hashed.
    HostConfiguration config(environment({{"QUORIN_USER_DATA", "~/dev/one/"}}));
    const auto custom = folder.path / "home" / "dev" / "one";
    EXPECT_EQ(config.customDataFolder(), custom);
    EXPECT_EQ(config.dataFolder(), custom);
    EXPECT_TRUE(std::filesystem::is_directory(custom));
    struct stat status {};
    ASSERT_EQ(::stat(custom.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions. Only the owner may have access
    // to a custom data folder.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(config.documentsDirectoryURL(), custom / "Documents");
    // The tag is the first 4 bytes of the SHA-256 of the path, written as 8 hex digits. The hash
    // covers the cleaned path without its trailing slash, so a change in how paths are cleaned
    // would change the tag and every name built from it.
    const auto tag = crypto::hex(ByteView(crypto::sha256(asBytes(custom.string()))).first(4));
    EXPECT_EQ(config.dataFolderTag(), tag);
    // The tag goes between the prefix and the rest of the name, whether or not the caller gave the
    // prefix. Two data folders thus don't share a keychain entry.
    EXPECT_EQ(config.keychainServiceName("com.quorin.device-token"), "com.quorin." + tag + ".device-token");
    EXPECT_EQ(config.keychainServiceName("other"), "com.quorin." + tag + ".other");
    EXPECT_EQ(config.appDefaults().file(), custom / "defaults" / ("com.quorin.Quorin.run-" + tag + ".json"));
    const auto& store = config.websiteDataStore();
    // The identifier is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(store.identifier);
    EXPECT_EQ(store.dataFolder, custom / "WebKit" / *store.identifier / "data");
    EXPECT_EQ(store.cacheFolder, custom / "WebKit" / *store.identifier / "cache");
}

// The choice has three steps: a custom data folder takes its own "tmp", otherwise a private
// XDG_RUNTIME_DIR is used, and failing that the "tmp" of the default data folder.
TEST_F(HostConfigurationTest, TemporaryFilesStayInAPrivateFolderOfTheUser) {
    const auto runtime = folder.path / "run";
    // The mode of a new folder depends on the umask, so it is set explicitly before the first
    // check.
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const auto data = folder.path / "home" / ".local" / "share" / "Quorin";
    EXPECT_EQ(HostConfiguration(environment({{"XDG_RUNTIME_DIR", runtime.string()}})).privateTempFolder(),
              runtime / "quorin");
    // With no runtime folder in the environment, temporary files go below the data folder.
    EXPECT_EQ(HostConfiguration(environment({})).privateTempFolder(), data / "tmp");
    ::chmod(runtime.c_str(), 0777);
    // The folder is now open to everybody, mode 0777, so it is passed over although the variable
    // still names it.
    EXPECT_EQ(HostConfiguration(environment({{"XDG_RUNTIME_DIR", runtime.string()}})).privateTempFolder(),
              data / "tmp");
    ::chmod(runtime.c_str(), 0700);
    // The runtime folder is private again here, so it is the custom data folder alone that keeps
    // it from being used.
    const HostConfiguration custom(
        environment({{"XDG_RUNTIME_DIR", runtime.string()}, {"QUORIN_USER_DATA", "~/dev/one"}}));
    EXPECT_EQ(custom.privateTempFolder(), folder.path / "home" / "dev" / "one" / "tmp");
}

// Works out the identifier by hand, so that a change in the hashed text or in the layout shows up.
// A different identifier would point an existing instance at a new, empty web store.
TEST_F(HostConfigurationTest, TheWebDataStoreIsAVersion5UuidOfTheFolder) {
    HostConfiguration config(environment({{"QUORIN_USER_DATA", "/data/quorin-one"}}));
    // The hashed text is a fixed prefix followed by the cleaned path. The prefix keeps this digest
    // apart from the one behind the data folder tag, which hashes the path alone.
    auto digest = crypto::sha256(asBytes("quorin-webkit:/data/quorin-one"));
    // Puts the version, 5, into the high half of byte 6 and keeps the low half: 0xAB becomes 0x0B
    // and then 0x5B.
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x50);
    // Sets the top two bits of byte 8 to binary 10, the UUID variant, and keeps the other six:
    // 0xFF becomes 0x3F and then 0xBF.
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
    // A UUID has 16 bytes, so the second half of the 32-byte digest is dropped. That leaves 32 hex
    // digits, which are split 8-4-4-4-12.
    const auto hex = crypto::hex(ByteView(digest).first(16));
    EXPECT_EQ(config.websiteDataStore().identifier, hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" +
                                                        hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
                                                        hex.substr(20));
    // Index 14 is the first digit of the third group: 8 digits, a hyphen, 4 digits and another
    // hyphen come before it. It is the high half of byte 6.
    EXPECT_EQ(config.websiteDataStore().identifier->at(14), '5');
}

// Everything that tells instances apart hangs on the cleaned path, so different spellings of one
// folder have to give equal results throughout.
TEST_F(HostConfigurationTest, TheSameFolderGivesTheSameInstanceAndAnotherFolderAnother) {
    const auto home = (folder.path / "home").string();
    HostConfiguration tilde(environment({{"QUORIN_USER_DATA", "~/x/data"}}));
    // The "." and "other/.." parts cancel out and the last slash goes, which leaves x/data below
    // the home folder. The test never creates "other", so cleaning must not depend on that folder
    // being there.
    HostConfiguration spelled(environment({{"QUORIN_USER_DATA", home + "/x/./other/../data/"}}));
    // A relative path starts at the working folder of the environment, "work", so "../home/x/data"
    // leads to the same place as "~/x/data".
    HostConfiguration relative(environment({{"QUORIN_USER_DATA", "../home/x/data"}}));
    HostConfiguration other(environment({{"QUORIN_USER_DATA", "~/x/data2"}}));
    for (const auto* same : {&spelled, &relative}) {
        EXPECT_EQ(same->customDataFolder(), tilde.customDataFolder());
        EXPECT_EQ(same->dataFolderTag(), tilde.dataFolderTag());
        EXPECT_EQ(same->keychainServiceName("library-key"), tilde.keychainServiceName("library-key"));
        EXPECT_EQ(same->websiteDataStore(), tilde.websiteDataStore());
        EXPECT_EQ(same->appDefaults().file(), tilde.appDefaults().file());
    }
    EXPECT_NE(other.dataFolderTag(), tilde.dataFolderTag());
    EXPECT_NE(other.keychainServiceName("library-key"), tilde.keychainServiceName("library-key"));
    EXPECT_NE(other.websiteDataStore(), tilde.websiteDataStore());
    // The full paths would differ through their folders anyway. Comparing just the file names
    // shows that the tag inside them differs too.
    EXPECT_NE(other.appDefaults().file().filename(), tilde.appDefaults().file().filename());
}

// An empty value counts as unset. QUORIN_URL is then ignored as well, since it needs a custom
// folder.
TEST_F(HostConfigurationTest, AnEmptyCustomFolderIsNone) {
    HostConfiguration config(environment({{"QUORIN_USER_DATA", ""}, {"QUORIN_URL", "https://dev.example"}}));
    EXPECT_FALSE(config.usesCustomDataFolder());
    EXPECT_EQ(config.appOrigin(), builtInAppOrigin);
}

TEST_F(HostConfigurationTest, SwitchesHonouredOnlyWithACustomFolder) {
    // The connect list mixes spaces, commas and a newline as separators and falls into four
    // pieces. Two are expected to survive: the piece ending in ";x" and the ftp one are left out.
    const std::map<std::string, std::string> switches = {
        {"QUORIN_URL", "http://localhost:3000"},
        {"QUORIN_SHELL_DIR", "~/shell-build"},
        {"QUORIN_SHELL_CONNECT",
         "https://api.dev.example, wss://ws.dev.example;x ftp://old.example\nws://local:9"},
    };
    // The same switches without QUORIN_USER_DATA have no effect, so an ordinary installation keeps
    // its built-in origin and its bundled shell.
    HostConfiguration without(environment(switches));
    EXPECT_EQ(without.appOrigin(), builtInAppOrigin);
    EXPECT_EQ(without.shellFolder(), folder.path / "resources" / "web");
    EXPECT_TRUE(without.extraConnectSources().empty());

    auto withFolder = switches;
    withFolder["QUORIN_USER_DATA"] = "~/dev";
    HostConfiguration with(environment(withFolder));
    EXPECT_EQ(with.appOrigin(), "http://localhost:3000");
    EXPECT_EQ(with.serviceOrigin(), "http://localhost:3000");
    // The tilde is expanded for the shell folder as it is for the data folder.
    EXPECT_EQ(with.shellFolder(), folder.path / "home" / "shell-build");
    EXPECT_EQ(with.extraConnectSources(),
              (std::vector<std::string>{"https://api.dev.example", "ws://local:9"}));
}

// The origin is taken from QUORIN_URL if that is usable, then from siteUrl in the build file, then
// from the built-in value. An unusable source is skipped without an error.
TEST_F(HostConfigurationTest, TheHostedOriginFallsBackThroughItsSources) {
    const auto shell = folder.path / "resources" / "web";
    struct Case {
        // Without a value the variable is not set at all, which is not the same as setting it to
        // an empty text.
        std::optional<std::string> url;
        // Without a value no build file is written, and the shell folder doesn't exist either.
        std::optional<std::string> buildFile;
        std::string origin;
        std::string serviceOrigin;
    };
    // The first row shows QUORIN_URL winning over the build file. The next ones have a wrong
    // scheme, an upper-case scheme and a missing host, and each falls through to siteUrl. The rest
    // leave neither source usable: a script URL, a number, an array, broken JSON and no file. The
    // script row needs the longer raw string delimiter, because its text contains the characters
    // that would end a plain one.
    const Case cases[] = {
        {"https://dev.example/app", R"({"siteUrl":"https://site.example"})", "https://dev.example/app",
         "https://dev.example"},
        {"ftp://dev.example", R"({"siteUrl":"https://site.example:8443/x"})", "https://site.example:8443/x",
         "https://site.example:8443"},
        {"HTTPS://dev.example", R"({"siteUrl":"https://site.example"})", "https://site.example",
         "https://site.example"},
        {"https:no-host", R"({"siteUrl":"http://[::1]:3000"})", "http://[::1]:3000", "http://[::1]:3000"},
        {"not a url", R"json({"siteUrl":"javascript:alert(1)"})json", std::string(builtInAppOrigin),
         std::string(builtInAppOrigin)},
        {std::nullopt, R"({"siteUrl":42})", std::string(builtInAppOrigin), std::string(builtInAppOrigin)},
        {std::nullopt, R"(["siteUrl"])", std::string(builtInAppOrigin), std::string(builtInAppOrigin)},
        {std::nullopt, "{broken", std::string(builtInAppOrigin), std::string(builtInAppOrigin)},
        {std::nullopt, std::nullopt, std::string(builtInAppOrigin), std::string(builtInAppOrigin)},
    };
    for (const auto& c : cases) {
        // Clears the build file of the case before, which a case without one would otherwise still
        // read.
        std::filesystem::remove_all(shell);
        if (c.buildFile) writeBuildFile(shell, *c.buildFile);
        // A custom data folder is part of every case, because QUORIN_URL is ignored without it.
        std::map<std::string, std::string> variables{{"QUORIN_USER_DATA", "~/dev"}};
        if (c.url) variables["QUORIN_URL"] = *c.url;
        HostConfiguration config(environment(variables));
        EXPECT_EQ(config.appOrigin(), c.origin) << c.url.value_or("-");
        EXPECT_EQ(config.serviceOrigin(), c.serviceOrigin) << c.url.value_or("-");
    }
}

TEST_F(HostConfigurationTest, BuildInfoIsTheBundlesBuildFile) {
    writeBuildFile(folder.path / "resources" / "web", R"({"siteUrl":"https://site.example","commit":"abc"})");
    HostConfiguration config(environment({}));
    // The whole object comes back, including "commit", which the origin lookup has no use for.
    EXPECT_EQ(config.buildInfo(), (json::Json{{"siteUrl", "https://site.example"}, {"commit", "abc"}}));
}

TEST_F(HostConfigurationTest, WithoutResourcesTheBundleIsNowhere) {
    // Takes away both optional folders, so each result has to come from its fallback: a fixed path
    // for the shell, no build info, and "Documents" below the home folder.
    auto env = environment({});
    env.resourcesFolder.reset();
    env.userDocumentsFolder.reset();
    HostConfiguration config(env);
    EXPECT_EQ(config.shellFolder(), "/nonexistent");
    EXPECT_EQ(config.buildInfo(), std::nullopt);
    EXPECT_EQ(config.documentsDirectoryURL(), folder.path / "home" / "Documents");
}

TEST_F(HostConfigurationTest, OfflineAndTestSwitches) {
    // Only the exact text "1" switches offline mode on; "true" and a "1" with a space after it do
    // not. None of the rows sets QUORIN_USER_DATA, so unlike the URL and shell switches this one
    // works in the default installation too.
    const std::pair<std::map<std::string, std::string>, bool> offline[] = {
        {{{"QUORIN_OFFLINE", "1"}}, true},
        {{{"QUORIN_OFFLINE", "true"}}, false},
        {{{"QUORIN_OFFLINE", "1 "}}, false},
        {{{"QUORIN_OFFLINE", ""}}, false},
        {{}, false},
    };
    for (const auto& [variables, expected] : offline)
        EXPECT_EQ(HostConfiguration(environment(variables)).isOffline(), expected);
    // Here it is enough that the variable exists, even with an empty value, whereas QUORIN_OFFLINE
    // needs its exact text.
    EXPECT_TRUE(HostConfiguration(environment({{"QUORIN_TEST_HARNESS", ""}})).isRunningTests());
    // This configuration gets no environment from the test, so it is the test process itself that
    // must be recognised as a test run.
    EXPECT_TRUE(hostConfiguration().isRunningTests());
}

TEST_F(HostConfigurationTest, BundleKeys) {
    auto env = environment({});
    // Empty texts for the scheme and the access group are treated like missing ones: the scheme
    // falls back to "quorin" and the group to none.
    env.bundle = {std::nullopt, "", std::nullopt, std::nullopt, ""};
    HostConfiguration empty(env);
    EXPECT_EQ(empty.urlScheme(), "quorin");
    EXPECT_EQ(empty.appVersion(), "0.0.0");
    EXPECT_EQ(empty.appBuild(), "");
    EXPECT_EQ(empty.keychainAccessGroup(), std::nullopt);

    env.bundle = {std::nullopt, "quorin-dev", "1.4.2", "812", "TEAM.com.quorin.shared"};
    env.variables["QUORIN_USER_DATA"] = "/data/x";
    HostConfiguration set(env);
    EXPECT_EQ(set.urlScheme(), "quorin-dev");
    EXPECT_EQ(set.appVersion(), "1.4.2");
    EXPECT_EQ(set.appBuild(), "812");
    EXPECT_EQ(set.keychainAccessGroup(), "TEAM.com.quorin.shared");
    // With this bundle the file name gains ".dev", and the run tag follows it, so both marks can
    // appear in one name.
    EXPECT_EQ(set.appDefaults().file().filename(),
              "com.quorin.Quorin.dev.run-" + *set.dataFolderTag() + ".json");
}

// A settings file under the earlier name is renamed when the configuration first meets it. The
// cases run this for the default folder and for a custom one, whose file name also carries the run
// tag.
TEST_F(HostConfigurationTest, SettingsAnEarlierBuildSavedAreReadOnce) {
    // Repeats the tag calculation for the folder that "~/c" stands for, because the earlier file
    // has to be written before there is a configuration to ask.
    const auto tag =
        crypto::hex(ByteView(crypto::sha256(asBytes((folder.path / "home" / "c").string()))).first(4));
    struct Case {
        std::map<std::string, std::string> variables;
        std::filesystem::path folder;
        // What follows the base name in the file name; empty for the default installation.
        std::string run;
    };
    const std::vector<Case> cases = {
        {{}, folder.path / "home" / ".local" / "share" / "Quorin" / "defaults", ""},
        {{{"QUORIN_USER_DATA", "~/c"}}, folder.path / "home" / "c" / "defaults", ".run-" + tag},
    };
    for (const auto& [variables, defaults, run] : cases) {
        SCOPED_TRACE(defaults.string());
        const auto earlier = defaults / ("com.quorin.mac" + run + ".json");
        // The earlier file must be in place before the configuration is built, so the test makes
        // the folder itself.
        files::createFolders(defaults);
        files::writeAtomic(earlier, asBytes(R"({"width":900})"));
        HostConfiguration config(environment(variables));
        EXPECT_EQ(config.appDefaults().value("width"), json::Json(900));
        // The file was moved and not copied, so nothing is left under the earlier name.
        EXPECT_FALSE(std::filesystem::exists(earlier));

        // Once the file has its new name, an earlier one left beside it is not read.
        files::writeAtomic(earlier, asBytes(R"({"width":1})"));
        // If the earlier file were read a second time, the width would now be 1 and the saved 900
        // would be lost.
        HostConfiguration again(environment(variables));
        EXPECT_EQ(again.appDefaults().value("width"), json::Json(900));
        EXPECT_TRUE(std::filesystem::exists(earlier));
    }
}

TEST(SplitList, PiecesAndLimits) {
    struct Case {
        // Counts splits, not pieces: a limit of 1 gives at most two pieces, and 0 returns the text
        // whole.
        std::optional<std::size_t> limit;
        // Decides whether the empty pieces between neighbouring separators, or at either end, are
        // left out.
        bool dropEmpty;
        std::string text;
        std::vector<std::string> pieces;
    };
    // Dropped pieces don't use up the limit: ",,a b c" with limit 1 still splits after "a" and
    // gives "a" and "b c". Kept ones do: "a,,b,c" with limit 2 gives "a", an empty piece and
    // "b,c". What remains after the last split keeps its separators. An empty text gives no pieces
    // when empties are dropped and one empty piece when they are kept.
    const Case cases[] = {
        {std::nullopt, true, "a b,c\nd", {"a", "b", "c", "d"}},
        {std::nullopt, true, "  a,, b\n\n", {"a", "b"}},
        {std::nullopt, true, "", {}},
        {std::nullopt, true, " , ", {}},
        {std::nullopt, false, "a,,b", {"a", "", "b"}},
        {std::nullopt, false, "", {""}},
        {std::nullopt, false, "a,", {"a", ""}},
        {1, true, "a b c", {"a", "b c"}},
        {1, true, ",,a b c", {"a", "b c"}},
        {2, false, "a,,b,c", {"a", "", "b,c"}},
        {0, true, "a b", {"a b"}},
        {std::nullopt, true, "a\tb\rc", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitList(c.limit, c.dropEmpty, c.text), c.pieces) << c.text;
}

} // namespace
