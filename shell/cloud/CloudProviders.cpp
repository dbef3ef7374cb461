#include "shell/cloud/CloudProviders.hpp"

#include "shell/cloud/FormEncoding.hpp"

#include <algorithm>

namespace quorin::cloud {
namespace {

bool isDropboxKey(std::string_view key) {
    return key.size() >= 8 && key.size() <= 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

bool isGoogleClientId(std::string_view id) {
    return id.ends_with(googleClientSuffix);
}

std::string https(std::string_view host, std::string_view pathAndQuery) {
    return "https://" + std::string(host) + std::string(pathAndQuery);
}

} // namespace

std::string displayName(std::string_view provider) {
    return provider == dropbox ? "Dropbox" : "Google Drive";
}

const std::string& clientId(const CloudClientIds& ids, std::string_view provider) {
    return provider == dropbox ? ids.dropboxAppKey : ids.googleClientId;
}

std::vector<std::string> availableProviders(const CloudClientIds& ids) {
    std::vector<std::string> providers;
    if (isDropboxKey(ids.dropboxAppKey)) providers.emplace_back(dropbox);
    if (isGoogleClientId(ids.googleClientId)) providers.emplace_back(googleDrive);
    return providers;
}

bool isAvailable(const CloudClientIds& ids, std::string_view provider) {
    if (provider == dropbox) return isDropboxKey(ids.dropboxAppKey);
    return provider == googleDrive && isGoogleClientId(ids.googleClientId);
}

CloudRedirect redirectFor(const CloudClientIds& ids, std::string_view provider) {
    if (provider == dropbox) return {std::string(dropboxRedirect), "quorin"};
    const std::string_view id = ids.googleClientId;
    const auto prefix = id.substr(0, id.size() - std::min(id.size(), googleClientSuffix.size()));
    std::string scheme = "com.googleusercontent.apps." + std::string(prefix);
    return {scheme + ":/oauth2redirect", scheme};
}

std::string authorizationUrl(const CloudClientIds& ids, std::string_view provider,
                             const std::string& redirect, const std::string& challenge,
                             const std::string& state) {
    FormFields items;
    std::string page;
    if (provider == dropbox) {
        page = https(hosts::dropboxWeb, "/oauth2/authorize");
        items = {{"client_id", ids.dropboxAppKey}, {"token_access_type", "offline"}};
    } else {
        page = https(hosts::googleAccounts, "/o/oauth2/v2/auth");
        items = {{"client_id", ids.googleClientId},
                 {"scope", "https://www.googleapis.com/auth/drive.file email"},
                 {"access_type", "offline"},
                 {"prompt", "consent"}};
    }
    items.insert(items.end(), {{"response_type", "code"},
                               {"redirect_uri", redirect},
                               {"code_challenge", challenge},
                               {"code_challenge_method", "S256"},
                               {"state", state}});
    return page + "?" + formEncode(items);
}

std::string tokenUrl(std::string_view provider) {
    return provider == dropbox ? https(hosts::dropboxApi, "/oauth2/token")
                               : https(hosts::googleOAuth, "/token");
}

std::string accountUrl(std::string_view provider) {
    return provider == dropbox
               ? https(hosts::dropboxApi, "/2/users/get_current_account")
               : https(hosts::googleApi, "/drive/v3/about?fields=user(emailAddress%2CdisplayName)");
}

std::string revokeUrl(std::string_view provider, const std::string& token) {
    return provider == dropbox ? https(hosts::dropboxApi, "/2/auth/token/revoke")
                               : https(hosts::googleOAuth, "/revoke?token=" + percentEncode(token));
}

std::vector<std::string_view> allowedHosts(std::string_view provider, bool authorized) {
    if (provider != dropbox) return {hosts::googleApi};
    if (authorized) return {hosts::dropboxApi, hosts::dropboxContent};
    return {hosts::dropboxNotify};
}

} // namespace quorin::cloud
