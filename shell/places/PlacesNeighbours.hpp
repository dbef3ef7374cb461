#pragma once
// What the places service needs of the services built beside it: the program fills each
// member when it makes the service. An empty member is a service this build does without.
// The tasks' arguments live until the task ends.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/BootObject.hpp"
#include "shell/LibraryFiles.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/WebViewFactory.hpp"
#include "shell/accounts/SessionUser.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin::places {

// The cloud clients' identities and the hosted service's address, handed out at start.
struct CloudSettings {
    std::string serviceUrl;
    std::optional<std::string> dropboxAppKey;
    std::optional<std::string> googleClientId;
    bool operator==(const CloudSettings&) const = default;
};

// The web host's side: the views it makes and the registries every new view reads.
struct PlacesWebHost {
    std::function<std::shared_ptr<QuorinWebView>(const std::optional<std::string>& place, ViewRole role,
                                                 const Bootstrap& bootstrap, ViewFrame frame)>
        makeWebView;
    std::function<void(WebViewFactory::ContentRuleProvider provider)> setContentRules;
    std::function<void(WebViewFactory::ConfigurationHook hook)> addConfigurationHook;
    // The app scheme's reader of library files.
    std::function<void(std::shared_ptr<LibraryFiles> files)> setLibraryFiles;
};

struct PlacesNeighbours {
    // Sign-in service.
    std::function<Task<void>(const std::string& userId)> signOutAccount;
    std::function<Task<std::optional<SessionUser>>()> adoptPendingSession;
    // Whether a session of the single-account form is stored; read away from the main thread.
    std::function<Task<bool>()> hasLegacySession;
    std::function<void(const CloudSettings& settings)> setCloudSettings;
    // Adds the desktop method that signs in to the hosted service in the browser; not in tests.
    std::function<void()> addBrowserSignIn;

    // Background sync, on the main thread.
    std::function<void(std::vector<std::string> places)> setWanted;
    std::function<void()> libraryChanged;
    std::function<void(const std::optional<std::string>& place, std::optional<std::int64_t> waiting)> report;

    // The attachment cache: the app scheme reads library files through it; emptying it is
    // safe on any thread.
    std::shared_ptr<LibraryFiles> attachments;
    std::function<void()> emptyAttachments;

    // The local rule list: compiled for the hosted service's host, then given to every view.
    std::function<Task<void>(const std::string& serviceHost)> compileRules;
    WebViewFactory::ContentRuleProvider ruleListsFor;
    WebViewFactory::ConfigurationHook configureWebView;

    // Cloud drives: the hook that hears each status.
    std::function<void(std::function<void(json::Json status)> hook)> onCloudStatus;
    // Reachability of self-hosted servers: installs the hook told of an account whose server
    // moved to another address, and starts the watch.
    std::function<void(std::function<void(std::string place)> hook)> watchReach;
    std::function<void()> startAppLock;
    // The search index forgets a place's items.
    std::function<Task<void>(const std::string& place)> forgetSearchPlace;
};

} // namespace quorin::places
