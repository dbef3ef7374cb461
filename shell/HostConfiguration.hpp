#pragma once
// How and where the program runs: the test switch, offline mode, the data folder and what
// derives from it, the web bundle, the hosted origin and the build's own keys.
//
// One switch decides most of it: a custom data folder ("QUORIN_USER_DATA") makes a separate
// instance whose data folder, Documents folder, settings suite, keychain services and web
// data all derive from that folder, and only then are the development switches of the web
// bundle ("QUORIN_SHELL_DIR"), the hosted origin ("QUORIN_URL") and the connect list
// ("QUORIN_SHELL_CONNECT") honoured. Malformed switches fall back silently.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// The keys a macOS bundle would carry, fixed when the program is built.
struct BundleInfo {
    std::optional<std::string> identifier;
    std::optional<std::string> urlScheme;
    std::optional<std::string> shortVersion;
    std::optional<std::string> version;
    std::optional<std::string> keychainGroup;

    static BundleInfo built();
};

// What the configuration reads of the machine, once.
struct HostEnvironment {
    std::map<std::string, std::string> variables;
    std::filesystem::path home;
    std::filesystem::path workingFolder;
    // $XDG_DATA_HOME, or ~/.local/share.
    std::filesystem::path userDataFolder;
    // The user's Documents folder, when the desktop names one.
    std::optional<std::filesystem::path> userDocumentsFolder;
    // The program's installed resources, when it has them.
    std::optional<std::filesystem::path> resourcesFolder;
    BundleInfo bundle;

    // The process environment and the user's folders as GLib reports them; resources are
    // "share/quorin" beside the program's own folder.
    static HostEnvironment current();
};

// Where a web view keeps its data: the default store, or one of its own for a custom data
// folder, named by a UUID made from that folder.
struct WebsiteDataStore {
    std::optional<std::string> identifier;
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> cacheFolder;

    bool operator==(const WebsiteDataStore&) const = default;
};

// Set by the test programs' main: the process runs under the test harness.
inline constexpr std::string_view testHarnessSwitch = "QUORIN_TEST_HARNESS";

class HostConfiguration {
  public:
    explicit HostConfiguration(HostEnvironment environment);
    HostConfiguration(const HostConfiguration&) = delete;
    HostConfiguration& operator=(const HostConfiguration&) = delete;

    bool isRunningTests() const;
    bool isOffline() const;
    // Standardised: absolute, "~" expanded, no "." or ".." and no trailing "/".
    const std::optional<std::filesystem::path>& customDataFolder() const { return custom; }
    bool usesCustomDataFolder() const { return custom.has_value(); }
    // Created with its missing parents on first use; a failure to create it is ignored.
    const std::filesystem::path& dataFolder() const;
    std::filesystem::path documentsDirectoryURL() const;
    // Where temporary files go: "quorin" in $XDG_RUNTIME_DIR when that is private, else "tmp"
    // in the data folder; a custom data folder keeps its own.
    std::filesystem::path privateTempFolder() const;
    const std::optional<std::string>& dataFolderTag() const { return tag; }
    // The settings suite of the program's own keys, made on first use.
    Defaults& appDefaults() const;
    std::string keychainServiceName(std::string_view serviceId) const;
    const WebsiteDataStore& websiteDataStore() const { return dataStore; }
    std::filesystem::path shellFolder() const;
    std::optional<json::Json> buildInfo() const;
    // The hosted web application's address, and its origin as scheme, "://", host and port.
    std::string appOrigin() const;
    std::string serviceOrigin() const;
    std::vector<std::string> extraConnectSources() const;
    std::string urlScheme() const;
    std::string appVersion() const;
    std::string appBuild() const;
    std::optional<std::string> keychainAccessGroup() const;
    // The program's installed resources (the web bundle, the bridge scripts), when it has them.
    const std::optional<std::filesystem::path>& resourcesFolder() const { return env.resourcesFolder; }

    // An environment variable as the program read it at start.
    std::optional<std::string> variable(std::string_view name) const;

  private:
    std::filesystem::path expandedPath(std::string_view text) const;

    HostEnvironment env;
    std::optional<std::filesystem::path> custom;
    std::optional<std::string> tag;
    std::filesystem::path data;
    WebsiteDataStore dataStore;
    mutable std::once_flag dataCreated;
    mutable std::once_flag defaultsMade;
    mutable std::unique_ptr<Defaults> defaults;
};

// The process's configuration, read from the environment at the first question.
HostConfiguration& hostConfiguration();

// Splits at blanks, commas and line breaks, at most `limit` times (none: no limit); with
// dropEmpty, runs of separators give no empty pieces and the empty text gives none at all.
std::vector<std::string> splitList(std::optional<std::size_t> limit, bool dropEmpty, std::string_view text);

// The address of the hosted web application when nothing overrides it.
inline constexpr std::string_view builtInAppOrigin = "https://app.quorin.com";

} // namespace quorin
