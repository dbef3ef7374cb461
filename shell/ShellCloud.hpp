#pragma once
// The cloud-drive service: the one connection of the application to Dropbox or Google Drive
// (its status, the PKCE sign-in through the browser, sign-out with revocation), the
// connection's tokens in the keychain with one shared refresh per provider, the page's
// requests to the drive's own hosts, and the local mirror of a cloud library's files.
//
// The mirror alone needs only the data folder; the drive side also needs the platform
// services in Drives. The drive side runs on the main thread, and is made with make_shared: a
// refresh under way keeps the service alive. The mirror's calls run on the library queue.
#include "platform/Bytes.hpp"
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/Defaults.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WebAuthSession.hpp"
#include "shell/cloud/CloudProviders.hpp"
#include "shell/cloud/CloudTokens.hpp"
#include "shell/cloud/FormEncoding.hpp"
#include "shell/library/KeychainItems.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class Window;

class ShellCloud : public std::enable_shared_from_this<ShellCloud> {
  public:
    struct Drives {
        RunLoop& loop;
        // Keeps the connection's provider, account and flags.
        Defaults& defaults;
        KeychainItems keychain;
        // Sends no cookies, keeps no cache and follows no redirect.
        HttpClient& http;
        WebAuthSession& webAuth;
        const Clock& clock;
        cloud::CloudClientIds clientIds;
    };

    struct MirrorFile {
        Bytes data;
        // Empty when the side file is missing or unreadable.
        std::string etag;
    };

    // A drive's answer to a page's request: header names lower-cased.
    struct DriveAnswer {
        int status = 0;
        std::map<std::string, std::string> headers;
        Bytes body;
    };

    // The mirror alone: a build whose drives are not wired.
    explicit ShellCloud(std::filesystem::path dataFolder);
    ShellCloud(std::filesystem::path dataFolder, Drives drives);
    ShellCloud(const ShellCloud&) = delete;
    ShellCloud& operator=(const ShellCloud&) = delete;

    bool hasDrives() const { return drives.has_value(); }

    // Told the status object whenever the connection's state may have changed.
    std::function<void(const json::Json& status)> onStatus;

    // The operations below need the drive side: made without it, they throw std::logic_error.

    std::vector<std::string> availableProviders() const;
    // {"available", "provider", "state", "account"}.
    json::Json currentStatus() const;
    // The status after a successful sign-in and token exchange, or a CloudError. A connect
    // already under way is cancelled.
    Task<json::Json> connect(std::string provider, std::shared_ptr<Window> window);
    // Closes the sign-in under way, later on the loop; returns at once.
    void cancelSignIn();
    // Revokes and forgets the tokens and the connection; never fails.
    Task<json::Json> signOut();
    // The account's e-mail or name; nothing when the lookup fails in any way.
    Task<std::optional<std::string>> lookUpAccount(std::string provider, std::string accessToken);

    std::optional<cloud::Tokens> readTokens(const std::string& provider) const;
    void storeTokens(const std::string& provider, const cloud::Tokens& tokens) const;
    void deleteTokens(const std::string& provider) const;
    // A POST of the form to the provider's token endpoint.
    Task<cloud::Tokens> requestTokens(std::string provider, cloud::FormFields fields,
                                      std::optional<std::string> earlierRefreshToken);
    // The stored access token while it has more than a minute left, unless forced; else the
    // result of the provider's one refresh under way, started when none is.
    Task<std::string> validAccessToken(std::string provider, bool force);

    // A page's request to the drive, with the connection's token when authorized; every answer
    // that arrives is handed back. Fails with CloudError.
    Task<DriveAnswer> providerRequest(std::string provider, std::string url, std::string method,
                                      std::map<std::string, std::string> headers, std::optional<Bytes> body,
                                      bool authorized);

    // The mirror. Paths are library paths; a bad one fails with "invalid_path" and an unknown
    // provider with CloudError "invalid".
    // Nothing when the file cannot be read.
    std::optional<MirrorFile> readMirrorFile(const std::string& provider, const std::string& path) const;
    // Removes the old etag, replaces the file, then writes the new etag: a failure part-way
    // leaves no etag, never one of another version.
    void writeMirrorFile(const std::string& provider, const std::string& path, ByteView data,
                         const std::string& etag) const;
    // Removes the file and its etag; a missing one is already gone.
    void deleteMirrorFile(const std::string& provider, const std::string& path) const;
    // The library paths of the mirror's files, hidden ones left out, in order.
    std::vector<std::string> mirrorFilePaths(const std::string& provider) const;
    // Nothing when there is no readable saved state; never fails.
    std::optional<std::string> loadMirrorState(const std::string& provider) const;
    void saveMirrorState(const std::string& provider, const std::string& state) const;

  private:
    // The sign-in under way: its generation tells it apart from a later one.
    struct Flow {
        std::uint64_t generation = 0;
        std::string provider;
        CancelToken cancel;
    };
    struct Refresh;

    const Drives& drive() const;
    void notify() const;
    std::optional<std::string> storedProvider() const;
    bool flagIsSet(const std::string& key) const;
    // Sets or removes a flag; true when that changed it.
    bool setFlag(const std::string& key, bool on) const;
    // Marks the connection for reconnecting, notifies, and throws CloudError "reconnect".
    [[noreturn]] void needsReconnect(const std::string& provider) const;
    // Ends the flow of this generation; a later flow is left alone.
    void endFlow(std::uint64_t generation);
    Task<void> finishConnect(std::string provider, std::optional<std::string> callback, std::string state,
                             cloud::CloudRedirect redirect, std::string verifier);
    Task<void> runRefresh(std::shared_ptr<ShellCloud> self, std::string provider, cloud::Tokens tokens,
                          std::shared_ptr<Refresh> refresh);
    Task<std::string> refreshTokens(std::string provider, cloud::Tokens tokens);
    Task<HttpResponse> sendDriveRequest(const std::string& provider, const std::string& url,
                                        const std::string& method, const HttpHeaders& headers,
                                        const std::optional<Bytes>& body, bool authorized, bool forceToken);

    std::filesystem::path dataFolder;
    std::optional<Drives> drives;
    std::optional<Flow> flow;
    std::uint64_t generations = 0;
    std::map<std::string, std::shared_ptr<Refresh>> refreshing;
};

} // namespace quorin
