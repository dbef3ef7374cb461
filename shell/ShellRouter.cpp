#include "shell/ShellRouter.hpp"

#include "platform/Awaitables.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/ShellMirrorMethods.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/library/LibraryService.hpp"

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

ShellRouter::ShellRouter(BridgeContext context, ShellServices services)
    : context(std::move(context)), services(std::move(services)) {}

Task<json::Json> ShellRouter::handle(std::string method, json::Json options) {
    if (!shellMethodNames().contains(method)) throw notInThisBuild(method);
    CallContext call{context.place ? context.place() : std::nullopt};
    std::exception_ptr failure;
    try {
        co_return co_await route(std::move(method), std::move(options), std::move(call));
    } catch (...) {
        failure = std::current_exception();
    }
    throw asBridgeError(failure);
}

Task<json::Json> ShellRouter::route(std::string method, json::Json options, CallContext) {
    if (services.library) {
        if (method == "libSetup" || method == "libMove")
            co_return co_await placeLibrary(std::move(method), std::move(options));
        if (auto work = libraryWork(method, options)) co_return co_await onLibrary(std::move(*work));
        if (services.cloud) {
            if (auto work = mirrorWork(method, options, services.cloud))
                co_return co_await onLibrary(std::move(*work));
        }
    }
    throw notInThisBuild(method);
}

Task<json::Json> ShellRouter::onLibrary(LibraryWork work) {
    auto library = services.library;
    auto run = [library, work = std::move(work)] { return wrapLibraryReply(work(*library)); };
    co_return co_await onQueue(library->queue(), services.loop, run);
}

Task<json::Json> ShellRouter::placeLibrary(std::string method, json::Json options) {
    const bool setUp = method == "libSetup";
    auto kind = optionString(options, "kind").value_or("");
    if (kind != "icloud" && kind != "folder" && kind != "device")
        throw BridgeError("unavailable", std::string(bridgeTexts::placeNotOnMac), "unsupported");
    std::optional<std::filesystem::path> chosen;
    if (kind == "folder") {
        if (!services.folderPicker) throw notInThisBuild(method);
        auto window = context.window ? context.window() : nullptr;
        chosen = co_await services.folderPicker->pickFolder(window);
        if (!chosen) {
            if (setUp) co_return json::Json{{"value", nullptr}};
            LibraryWork describe = [](LibraryService& library) {
                return library.libraryDescriptionForPage();
            };
            co_return co_await onLibrary(std::move(describe));
        }
    }
    LibraryWork place = [setUp, kind, chosen](LibraryService& library) {
        return setUp ? library.setUpLibrary(kind, chosen) : library.requestMove(kind, chosen);
    };
    co_return co_await onLibrary(std::move(place));
}

} // namespace quorin
