#pragma once
// The two cloud drives a library can sync through: their ids, the names the user reads, the
// client identities that make one usable in this build, and the hosts and paths of their
// sign-in, token, account and file interfaces.
#include <string>
#include <string_view>
#include <vector>

namespace quorin::cloud {

inline constexpr std::string_view dropbox = "dropbox";
inline constexpr std::string_view googleDrive = "googleDrive";

// The build's own registrations with the providers; an empty one leaves its provider out.
struct CloudClientIds {
    std::string dropboxAppKey;
    std::string googleClientId;

    bool operator==(const CloudClientIds&) const = default;
};

// "Dropbox" for exactly "dropbox", "Google Drive" for every other id.
std::string displayName(std::string_view provider);

// The provider's client identity: the app key for "dropbox", the Google client id otherwise.
const std::string& clientId(const CloudClientIds& ids, std::string_view provider);

// Dropbox when its key is 8 to 32 lower-case letters and digits, Google Drive when its id
// ends with Google's installed-application suffix; "dropbox" first.
std::vector<std::string> availableProviders(const CloudClientIds& ids);
bool isAvailable(const CloudClientIds& ids, std::string_view provider);

namespace hosts {
inline constexpr std::string_view googleAccounts = "accounts.google.com";
inline constexpr std::string_view googleOAuth = "oauth2.googleapis.com";
inline constexpr std::string_view googleApi = "www.googleapis.com";
inline constexpr std::string_view dropboxWeb = "www.dropbox.com";
inline constexpr std::string_view dropboxApi = "api.dropboxapi.com";
inline constexpr std::string_view dropboxContent = "content.dropboxapi.com";
inline constexpr std::string_view dropboxNotify = "notify.dropboxapi.com";
} // namespace hosts

inline constexpr std::string_view googleClientSuffix = ".apps.googleusercontent.com";
inline constexpr std::string_view dropboxRedirect = "quorin://oauth/dropbox";

// Where the sign-in comes back to: the address the provider redirects to, and its scheme.
struct CloudRedirect {
    std::string address;
    std::string scheme;
};

// Dropbox: "quorin://oauth/dropbox". Google: the client id's labels reversed, as the scheme of
// "<scheme>:/oauth2redirect".
CloudRedirect redirectFor(const CloudClientIds& ids, std::string_view provider);

// The provider's authorization page for a PKCE (S256) sign-in.
std::string authorizationUrl(const CloudClientIds& ids, std::string_view provider,
                             const std::string& redirect, const std::string& challenge,
                             const std::string& state);

std::string tokenUrl(std::string_view provider);
// The lookup of the account's e-mail or name.
std::string accountUrl(std::string_view provider);
// Dropbox's revocation call, which takes the token as a bearer header; Google's revocation
// endpoint with the token as its query item.
std::string revokeUrl(std::string_view provider, const std::string& token);

// The hosts a page's request may go to: with the connection's token, Dropbox's API and content
// hosts; without it, Dropbox's notification host; Google's API host either way.
std::vector<std::string_view> allowedHosts(std::string_view provider, bool authorized);

} // namespace quorin::cloud
