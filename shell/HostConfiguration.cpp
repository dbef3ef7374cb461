/*
 * Turns one snapshot of the process environment into the answers the rest of the program asks for.
 * The constructor settles the custom folder, its tag, the web data store and the data folder's
 * path; later questions are worked out from those and the snapshot, while the settings object is
 * made on first use and kept. Some answers build on others: serviceOrigin() asks appOrigin(),
 * which may ask buildInfo(), which reads below shellFolder(). Creating the data folder and making
 * the settings each run under their own once flag, so concurrent first calls do the work a single
 * time.
 */
#include "shell/HostConfiguration.hpp"

#include "platform/Crypto.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PrivateTemp.hpp"
#include "platform/ProgramLocation.hpp"
#include "platform/Uuid.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/Url.hpp"
#include "shell/library/KeychainItems.hpp"

#include <glib.h>

// POSIX leaves this declaration to the program. It stands outside the namespace because inside it
// would declare a different variable, quorin::environ.
extern char** environ;

namespace quorin {
namespace {

constexpr std::string_view customDataSwitch = "QUORIN_USER_DATA";
constexpr std::string_view offlineSwitch = "QUORIN_OFFLINE";
constexpr std::string_view appUrlSwitch = "QUORIN_URL";
constexpr std::string_view shellDirSwitch = "QUORIN_SHELL_DIR";
constexpr std::string_view shellConnectSwitch = "QUORIN_SHELL_CONNECT";

bool isListSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Absolute, without "." or ".." and without a trailing "/".
std::filesystem::path standardised(const std::filesystem::path& path, const std::filesystem::path& base) {
    // The path is normalised as text only: it need not exist, and symbolic links are not resolved.
    // With the base "/home/u", "a/../b/" becomes "/home/u/b/" and then loses its slash.
    auto normal = (path.is_absolute() ? path : base / path).lexically_normal();
    auto text = normal.string();
    // The size check keeps the root folder "/" from becoming an empty path.
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

// An http or https address with a host, its scheme written in lower case as given.
std::optional<Url> webAddress(std::string_view text) {
    auto url = parseUrl(text);
    if (!url || !url->host || url->host->empty()) return std::nullopt;
    // The test reads the original text, not the parsed scheme, so an address starting with "HTTP:"
    // is refused whatever the parser makes of it.
    if (!text.starts_with("http:") && !text.starts_with("https:")) return std::nullopt;
    return url;
}

// "^(https?|wss?)://[^\s;']+$", kept to printable ASCII because the sources go into a header.
bool isConnectSource(std::string_view source) {
    std::string_view rest;
    // No two of the schemes can match the same text, so `rest` is set at most once; it stays empty
    // both for an unknown scheme and for a scheme with nothing after it.
    for (std::string_view scheme : {"http://", "https://", "ws://", "wss://"})
        if (source.starts_with(scheme)) rest = source.substr(scheme.size());
    if (rest.empty()) return false;
    // Bytes from 0x80 up fail either way: where char is signed they are negative and fall under
    // the first comparison, where it is unsigned they meet the second.
    for (char c : rest)
        if (c <= ' ' || c >= 0x7F || c == ';' || c == '\'') return false;
    return true;
}

// The version-5 UUID of a custom folder's web data, from the SHA-256 of its path.
std::string dataStoreIdentifier(const std::filesystem::path& folder) {
    // The same folder text gives the same identifier at each start, which is how an instance finds
    // its web data again. Changing the prefix or the way the path is standardised would point
    // existing folders at a new, empty store.
    return Uuid::nameBased(crypto::sha256(asBytes("quorin-webkit:" + folder.string()))).text();
}

} // namespace

BundleInfo BundleInfo::built() {
    return {std::string(applicationBaseId), "quorin", "0.0.0", "", std::nullopt};
}

HostEnvironment HostEnvironment::current() {
    HostEnvironment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        // Only the first "=" separates, so "A=b=c" gives the name "A" and the value "b=c". Should
        // a name occur twice, emplace keeps the first value.
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        environment.variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    environment.home = g_get_home_dir();
    // With an error code these file system calls report failure without throwing: the working
    // folder is then empty, and a resources folder that can't be examined counts as absent.
    std::error_code error;
    environment.workingFolder = std::filesystem::current_path(error);
    environment.userDataFolder = g_get_user_data_dir();
    // GLib answers null when the desktop names no Documents folder; documentsDirectoryURL() then
    // falls back to one in the home folder.
    if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
        environment.userDocumentsFolder = documents;
    if (const auto prefix = programPrefix(); !prefix.empty()) {
        auto resources = prefix / "share" / "quorin";
        if (std::filesystem::is_directory(resources, error))
            environment.resourcesFolder = std::move(resources);
    }
    environment.bundle = BundleInfo::built();
    return environment;
}

HostConfiguration::HostConfiguration(HostEnvironment environment) : env(std::move(environment)) {
    // `env` is initialised before this body runs, and both variable() and expandedPath() read it.
    // A switch set to the empty text counts as not set.
    if (auto folder = variable(customDataSwitch); folder && !folder->empty()) {
        custom = expandedPath(*folder);
        tag = quorin::dataFolderTag(custom->string());
        const auto id = dataStoreIdentifier(*custom);
        // The identifier is also a folder name, so the data and the cache of this store lie side
        // by side in "WebKit/<identifier>" below the custom folder.
        dataStore = {id, *custom / "WebKit" / id / "data", *custom / "WebKit" / id / "cache"};
    }
    data = custom ? *custom : env.userDataFolder / "Quorin";
}

std::optional<std::string> HostConfiguration::variable(std::string_view name) const {
    auto found = env.variables.find(std::string(name));
    if (found == env.variables.end()) return std::nullopt;
    return found->second;
}

std::filesystem::path HostConfiguration::expandedPath(std::string_view text) const {
    std::filesystem::path path(text);
    // Only "~" alone and a leading "~/" mean the home folder. A text such as "~name" is an
    // ordinary relative path and ends up below the working folder.
    if (text == "~")
        path = env.home;
    else if (text.starts_with("~/"))
        path = env.home / text.substr(2);
    return standardised(path, env.workingFolder);
}

bool HostConfiguration::isRunningTests() const {
    return variable(testHarnessSwitch).has_value();
}

bool HostConfiguration::isOffline() const {
    // Nothing but exactly "1" switches it on; "true", "0" and an unset variable all leave the
    // program online.
    return variable(offlineSwitch) == "1";
}

const std::filesystem::path& HostConfiguration::dataFolder() const {
    std::call_once(dataCreated, [this] {
        // The exception must not leave the lambda: call_once would then count the call as not
        // done, pass the exception to the caller and try again at the next question.
        try {
            files::createFolders(data);
        } catch (const std::exception&) {
            // Reads and writes in it fail on their own.
        }
    });
    return data;
}

std::filesystem::path HostConfiguration::privateTempFolder() const {
    if (custom) return data / "tmp";
    const auto runtime = variable("XDG_RUNTIME_DIR");
    return files::PrivateTemp::chooseRoot(
        runtime && !runtime->empty() ? std::optional<std::filesystem::path>(*runtime) : std::nullopt, data);
}

std::filesystem::path HostConfiguration::documentsDirectoryURL() const {
    if (custom) return data / "Documents";
    return env.userDocumentsFolder.value_or(env.home / "Documents");
}

Defaults& HostConfiguration::appDefaults() const {
    // dataFolder() runs its own call_once inside this one, which works because the two use
    // separate flags.
    std::call_once(defaultsMade, [this] {
        // With the tag "ab" and the identifier "x" the file is "x.run-ab.json", without a tag
        // "x.json". A build without an identifier gets the base identifier with ".dev" added.
        const auto run = tag ? ".run-" + *tag : std::string();
        const auto folder = dataFolder() / "defaults";
        const auto file = folder / (env.bundle.identifier.value_or(std::string(applicationBaseId) + ".dev") +
                                    run + ".json");
        // Settings under the earlier name are taken over only by a build carrying the base
        // identifier, and before Defaults is given the file. A failed rename is logged and the
        // program goes on with `file`.
        if (env.bundle.identifier == applicationBaseId) {
            try {
                files::renameUnlessTaken(folder / (std::string(earlierSettingsName) + run + ".json"), file);
            } catch (const std::exception& error) {
                Log("com.quorin.shell", "settings")
                    .error({"the earlier settings file stays where it was: ", Log::Private(error.what())});
            }
        }
        defaults = std::make_unique<Defaults>(file);
    });
    return *defaults;
}

std::string HostConfiguration::keychainServiceName(std::string_view serviceId) const {
    return quorin::keychainServiceName(serviceId, custom ? std::optional(custom->string()) : std::nullopt);
}

std::filesystem::path HostConfiguration::shellFolder() const {
    if (custom) {
        if (auto folder = variable(shellDirSwitch); folder && !folder->empty()) return expandedPath(*folder);
    }
    if (env.resourcesFolder) return *env.resourcesFolder / "web";
    // A path expected not to exist lets callers go on without a special case: reading below it
    // fails, which buildInfo() turns into no answer.
    return "/nonexistent";
}

std::optional<json::Json> HostConfiguration::buildInfo() const {
    try {
        auto info = json::parse(files::readAll(shellFolder() / "shell" / "build.json"));
        if (info.is_object()) return info;
    } catch (const std::exception&) {
        // A missing or unreadable build file says nothing.
    }
    return std::nullopt;
}

std::string HostConfiguration::appOrigin() const {
    if (custom) {
        // The address is returned as written, with any path it has; webAddress() only decides
        // whether it is usable. An unusable one falls through to the build file, then to the
        // built-in address.
        if (auto address = variable(appUrlSwitch); address && webAddress(*address)) return *address;
    }
    if (auto info = buildInfo()) {
        auto site = info->find("siteUrl");
        if (site != info->end() && site->is_string() && webAddress(site->get<std::string>()))
            return site->get<std::string>();
    }
    return std::string(builtInAppOrigin);
}

std::string HostConfiguration::serviceOrigin() const {
    const auto url = webAddress(appOrigin());
    if (!url) return std::string(builtInAppOrigin);
    auto host = *url->host;
    // A colon inside a host means an IPv6 literal. Without brackets its last group could not be
    // told from the port added below.
    if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
    auto origin = url->scheme + "://" + host;
    if (url->port) origin += ":" + std::to_string(*url->port);
    return origin;
}

std::vector<std::string> HostConfiguration::extraConnectSources() const {
    if (!custom) return {};
    const auto list = variable(shellConnectSwitch);
    if (!list) return {};
    std::vector<std::string> sources;
    // Each piece is judged alone, so one malformed source is left out without losing the others.
    for (auto& piece : splitList(std::nullopt, true, *list))
        if (isConnectSource(piece)) sources.push_back(std::move(piece));
    return sources;
}

std::string HostConfiguration::urlScheme() const {
    const auto& scheme = env.bundle.urlScheme;
    return scheme && !scheme->empty() ? *scheme : "quorin";
}

std::string HostConfiguration::appVersion() const {
    return env.bundle.shortVersion.value_or("0.0.0");
}

std::string HostConfiguration::appBuild() const {
    return env.bundle.version.value_or("");
}

std::optional<std::string> HostConfiguration::keychainAccessGroup() const {
    const auto& group = env.bundle.keychainGroup;
    if (group && !group->empty()) return group;
    return std::nullopt;
}

HostConfiguration& hostConfiguration() {
    // The static is built at the first call, safely even when threads race for it; variables
    // changed in the process afterwards are not seen.
    static HostConfiguration configuration(HostEnvironment::current());
    return configuration;
}

std::vector<std::string> splitList(std::optional<std::size_t> limit, bool dropEmpty, std::string_view text) {
    std::vector<std::string> pieces;
    // A limit of 0 gives the whole text back as one piece, separators included. The empty text
    // gives one empty piece, or no piece with dropEmpty.
    if (limit == 0 || text.empty()) {
        if (!(dropEmpty && text.empty())) pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!isListSeparator(text[at])) continue;
        // A separator found right at `start` closes an empty piece. For "a,,b" that happens at
        // index 2: dropEmpty gives "a" and "b", otherwise an empty piece stands between them.
        const bool appended = !(dropEmpty && at == start);
        if (appended) pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
        // Only pieces really added count towards the limit. "a b c" with limit 1 stops after "a"
        // with `start` at 2, and the rest, "b c", becomes the last piece unsplit.
        if (appended && limit && pieces.size() == *limit) break;
    }
    // When the text ends in a separator, `start` equals its size, and the empty last piece is
    // added only without dropEmpty.
    if (start != text.size() || !dropEmpty) pieces.emplace_back(text.substr(start));
    return pieces;
}

} // namespace quorin
