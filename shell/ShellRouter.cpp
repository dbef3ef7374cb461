#include "shell/ShellRouter.hpp"

#include "shell/ShellOptions.hpp"

#include <array>

namespace quorin {
namespace {

constexpr std::array<std::string_view, 68> methodNames = {
    // mode and places
    "setMode",
    "placesList",
    "placesSwitch",
    "placesSignIn",
    "placesDescribe",
    "placesSignOut",
    "placesForgetLibrary",
    "placesConvexToken",
    "placesQuickAdd",
    "placesSetQuickAdd",
    "placesAddServer",
    "placesLocalServers",
    // library
    "libSetup",
    "libInfo",
    "libList",
    "libRead",
    "libWrite",
    "libRemove",
    "libConflictVersions",
    "libResolveConflicts",
    "libStartDownload",
    "libWatch",
    "libUnwatch",
    "libRescan",
    "libUnlock",
    "libSetPassphrase",
    "libChangePassphrase",
    "libMove",
    "libSetCloud",
    // journal
    "journalAppend",
    "journalRead",
    "journalTruncate",
    // provider keys
    "secretsHas",
    "secretsSet",
    "secretsDelete",
    "secretsReveal",
    // sign-in
    "authSignIn",
    "authSignOut",
    "authFetch",
    "authConvexToken",
    // assistant
    "aiCapabilities",
    "aiGenerate",
    "aiCancel",
    "aiTestKey",
    // app lock
    "lockGet",
    "lockSet",
    // reminders
    "notifySchedule",
    "notifyCancel",
    // files and web
    "filesSave",
    "httpPreview",
    "httpCalendar",
    // device keys
    "e2eeDeviceKeys",
    "e2eeOpen",
    "e2eeSign",
    "e2eeReset",
    "e2eeSettings",
    "e2eeSetTouchId",
    // cloud drives
    "cloudStatus",
    "cloudConnect",
    "cloudCancel",
    "cloudSignOut",
    "cloudRequest",
    // cloud mirrors
    "mirrorRead",
    "mirrorWrite",
    "mirrorDelete",
    "mirrorPaths",
    "mirrorLoadState",
    "mirrorSaveState",
};

BridgeError notInThisBuild(std::string_view method) {
    return unavailableInBuild("quorinShell (" + std::string(method) + ")");
}

} // namespace

const std::unordered_set<std::string_view>& shellMethodNames() {
    static const std::unordered_set<std::string_view> names(methodNames.begin(), methodNames.end());
    return names;
}

ShellRouter::ShellRouter(BridgeContext context, ShellServices) : context(std::move(context)) {}

Task<json::Json> ShellRouter::handle(std::string method, json::Json options) {
    if (!shellMethodNames().contains(method)) throw notInThisBuild(method);
    auto callPlace = context.place ? context.place() : std::nullopt;
    std::exception_ptr failure;
    try {
        co_return co_await route(std::move(method), std::move(options), std::move(callPlace));
    } catch (...) {
        failure = std::current_exception();
    }
    throw asBridgeError(failure);
}

Task<json::Json> ShellRouter::route(std::string method, json::Json, std::optional<std::string>) {
    throw notInThisBuild(method);
    co_return json::Json::object();
}

} // namespace quorin
