/*
 * Finds the handler for a page's method name, collects the services it needs, runs it and turns
 * failures into bridge errors. One table feeds two lookups: the known names, and the handlers by
 * name. A call passes through handle, which fixes the calling place and catches failures, then
 * route, which builds the ShellCall, then for many methods a small wrapper that takes services out
 * of it, and last the handler. Library calls also report their end to the attachments and the
 * places. Handlers get a pointer to the router's aiTasks, so the router must outlive the calls it
 * has begun.
 */
#include "shell/ShellRouter.hpp"

#include "shell/ShellAccountMethods.hpp"
#include "shell/ShellCloudMethods.hpp"
#include "shell/ShellDeviceKeyMethods.hpp"
#include "shell/ShellFetchMethods.hpp"
#include "shell/ShellFileMethods.hpp"
#include "shell/ShellLibraryMethods.hpp"
#include "shell/ShellMirrorMethods.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/ShellPlacesListMethods.hpp"
#include "shell/ShellPlacesMethods.hpp"
#include "shell/ShellReminderMethods.hpp"
#include "shell/ShellServerMethods.hpp"
#include "shell/ai/AssistantMethods.hpp"
#include "shell/attachments/LibraryAttachments.hpp"
#include "shell/lock/LockMethods.hpp"
#include "shell/places/Places.hpp"

#include <array>
#include <unordered_map>

namespace quorin {
namespace {

using namespace shellMethods;

// The service a method needs; without it the method is not in this build.
template <class Service> Service& needed(const std::shared_ptr<Service>& service, const ShellCall& call) {
    // Thrown before the handler is entered. The reference returned shares no ownership, so the
    // service must be kept alive elsewhere until the handler's task is done.
    if (!service) throw shellMethodNotInThisBuild(call.method);
    return *service;
}

// Handlers that take a service besides the call. Each reads its services before the call moves.
template <auto handler> Task<json::Json> withKeys(ShellCall call) {
    // Taken out first because the arguments of one call have no fixed order, and the move could
    // otherwise empty the call before its services are read. Unlike the other wrappers, this one
    // checks nothing and leaves a missing key service to the handler.
    auto keys = call.services.keys;
    return handler(std::move(call), std::move(keys));
}

template <auto handler> Task<json::Json> withReminders(ShellCall call) {
    // Both references name the services themselves, not the pointers in the call, so moving the
    // call leaves them valid. With both services missing, the error is the same, as it names only
    // the method.
    auto& reminders = needed(call.services.reminders, call);
    auto& places = needed(call.services.places, call);
    return handler(std::move(call), reminders, places);
}

template <auto handler> Task<json::Json> withPlaces(ShellCall call) {
    auto& places = needed(call.services.placeService, call);
    return handler(std::move(call), places);
}

template <auto handler> Task<json::Json> withAccounts(ShellCall call) {
    // Without an & this copies the service object, and the handler gets that copy as its own.
    auto accounts = needed(call.services.accounts, call);
    return handler(std::move(call), std::move(accounts));
}

template <auto handler> Task<json::Json> withAssistant(ShellCall call) {
    // The handler takes the shared pointer itself and so can keep the assistant alive during its
    // task, which the plain reference from needed() would not do.
    auto assistant = call.services.assistant;
    if (!assistant) throw shellMethodNotInThisBuild(call.method);
    return handler(std::move(call), std::move(assistant));
}

template <auto handler> Task<json::Json> withLock(ShellCall call) {
    auto& appLock = needed(call.services.appLock, call);
    return handler(std::move(call), appLock);
}

Task<json::Json> addServer(ShellCall call) {
    auto& adding = needed(call.services.serverAdding, call);
    return placesAddServer(std::move(call), adding);
}

// The library calls after which the places look at the library again.
bool changesLibrary(std::string_view method, bool succeeded) {
    // Counts whatever its outcome, while the calls below count only on success: a failed libUnlock
    // does not make the places look again.
    if (method == "libSetPassphrase") return true;
    return succeeded && (method == "libSetup" || method == "libUnlock" || method == "libSetCloud");
}

void libraryCallEnded(const ShellServices& services, std::string_view method, bool succeeded) {
    // Attachments hear of failed calls as well and are told before the places, which hear only of
    // the calls chosen by changesLibrary.
    if (services.attachments) services.attachments->afterLibraryCall(method, succeeded);
    if (services.placeService && changesLibrary(method, succeeded)) services.placeService->libraryChanged();
}

Task<json::Json> quickAddPlace(ShellCall call) {
    auto& saved = needed(call.services.savedPlaces, call);
    return placesQuickAdd(std::move(call), saved);
}

Task<json::Json> localServers(ShellCall call) {
    auto& servers = needed(call.services.localServers, call);
    return placesLocalServers(std::move(call), servers);
}

Task<json::Json> calendarFeed(ShellCall call) {
    auto& fetches = needed(call.services.fetches, call);
    auto& places = needed(call.services.places, call);
    return httpCalendar(std::move(call), fetches, places);
}

Task<json::Json> saveFile(ShellCall call) {
    auto& saver = needed(call.services.fileSaver, call);
    return filesSave(std::move(call), saver);
}

Task<json::Json> pagePreview(ShellCall call) {
    auto& fetches = needed(call.services.fetches, call);
    return httpPreview(std::move(call), fetches);
}

// Every shell method, by family; the ones without a handler are not in this build.
constexpr std::array<ShellMethod, 68> methods = {{
    // mode and places
    {"setMode", withPlaces<setMode>},
    {"placesList", withPlaces<placesList>},
    {"placesSwitch", withPlaces<placesSwitch>},
    {"placesSignIn", withAccounts<placesSignIn>},
    {"placesDescribe", withPlaces<placesDescribe>},
    {"placesSignOut", withPlaces<placesSignOut>},
    {"placesForgetLibrary", withPlaces<placesForgetLibrary>},
    {"placesConvexToken", withAccounts<placesConvexToken>},
    {"placesQuickAdd", quickAddPlace},
    {"placesSetQuickAdd", withPlaces<placesSetQuickAdd>},
    {"placesAddServer", addServer},
    {"placesLocalServers", localServers},
    // library
    {"libSetup", libSetup},
    {"libInfo", libInfo},
    {"libList", libList},
    {"libRead", libRead},
    {"libWrite", libWrite},
    {"libRemove", libRemove},
    {"libConflictVersions", libConflictVersions},
    {"libResolveConflicts", libResolveConflicts},
    {"libStartDownload", libStartDownload},
    {"libWatch", libWatch},
    {"libUnwatch", libUnwatch},
    {"libRescan", libRescan},
    {"libUnlock", libUnlock},
    {"libSetPassphrase", libSetPassphrase},
    {"libChangePassphrase", libChangePassphrase},
    {"libMove", libMove},
    {"libSetCloud", libSetCloud},
    // journal
    {"journalAppend", journalAppend},
    {"journalRead", journalRead},
    {"journalTruncate", journalTruncate},
    // provider keys
    {"secretsHas", withAssistant<secretsHas>},
    {"secretsSet", withAssistant<secretsSet>},
    {"secretsDelete", withAssistant<secretsDelete>},
    {"secretsReveal", withAssistant<secretsReveal>},
    // sign-in
    {"authSignIn", withAccounts<authSignIn>},
    {"authSignOut", withAccounts<authSignOut>},
    {"authFetch", withAccounts<authFetch>},
    {"authConvexToken", withAccounts<authConvexToken>},
    // assistant
    {"aiCapabilities", withAssistant<aiCapabilities>},
    {"aiGenerate", withAssistant<aiGenerate>},
    {"aiCancel", withAssistant<aiCancel>},
    {"aiTestKey", withAssistant<aiTestKey>},
    // app lock
    {"lockGet", withLock<lockGet>},
    {"lockSet", withLock<lockSet>},
    // reminders
    {"notifySchedule", withReminders<notifySchedule>},
    {"notifyCancel", withReminders<notifyCancel>},
    // files and web
    {"filesSave", saveFile},
    {"httpPreview", pagePreview},
    {"httpCalendar", calendarFeed},
    // device keys
    {"e2eeDeviceKeys", withKeys<e2eeDeviceKeys>},
    {"e2eeOpen", withKeys<e2eeOpen>},
    {"e2eeSign", withKeys<e2eeSign>},
    {"e2eeReset", withKeys<e2eeReset>},
    {"e2eeSettings", withKeys<e2eeSettings>},
    {"e2eeSetTouchId", withKeys<e2eeSetTouchId>},
    // cloud drives
    {"cloudStatus", cloudStatus},
    {"cloudConnect", cloudConnect},
    {"cloudCancel", cloudCancel},
    {"cloudSignOut", cloudSignOut},
    {"cloudRequest", cloudRequest},
    // cloud mirrors
    {"mirrorRead", mirrorRead},
    {"mirrorWrite", mirrorWrite},
    {"mirrorDelete", mirrorDelete},
    {"mirrorPaths", mirrorPaths},
    {"mirrorLoadState", mirrorLoadState},
    {"mirrorSaveState", mirrorSaveState},
}};

const std::unordered_map<std::string_view, ShellHandler>& handlers() {
    // Built on first use and then kept, once even if several threads arrive together. The keys are
    // views of the literals in the table, so they stay valid while the program runs.
    static const auto byName = [] {
        std::unordered_map<std::string_view, ShellHandler> made;
        for (const auto& method : methods)
            if (method.handler) made.emplace(method.name, method.handler);
        return made;
    }();
    return byName;
}

} // namespace

const std::unordered_set<std::string_view>& shellMethodNames() {
    // Names without a handler stay in this set, though handlers() leaves them out, so being listed
    // here does not mean that a method can be run.
    static const auto names = [] {
        std::unordered_set<std::string_view> made;
        for (const auto& method : methods)
            made.insert(method.name);
        return made;
    }();
    return names;
}

BridgeError shellMethodNotInThisBuild(std::string_view method) {
    // For "aiGenerate" the text handed on is "quorinShell (aiGenerate)", which tells the page's
    // developer which call was refused.
    return unavailableInBuild("quorinShell (" + std::string(method) + ")");
}

// Inside the initialisers the bare names mean the parameters, which are moved into the members of
// the same names.
ShellRouter::ShellRouter(BridgeContext context, ShellServices services)
    : context(std::move(context)), services(std::move(services)) {}

Task<json::Json> ShellRouter::handle(std::string method, json::Json options) {
    // An unknown name fails before the place is asked for. The throw stands outside the try, but
    // it is a BridgeError already and needs no conversion.
    if (!shellMethodNames().contains(method)) throw shellMethodNotInThisBuild(method);
    // Read once, before the handler starts, so the whole call is answered for the place the page
    // had at that moment even if it changes during a wait. Without a place function the call has
    // no place.
    CallContext call{context.place ? context.place() : std::nullopt};
    std::exception_ptr failure;
    try {
        co_return co_await route(std::move(method), std::move(options), std::move(call));
    } catch (...) {
        // Only kept here, and converted below once the catch block has been left.
        failure = std::current_exception();
    }
    throw asBridgeError(failure);
}

Task<json::Json> ShellRouter::route(std::string method, json::Json options, CallContext call) {
    const auto found = handlers().find(method);
    // Catches a name that is in the table without a handler, which the check in handle lets
    // through.
    if (found == handlers().end()) throw shellMethodNotInThisBuild(method);
    // The prefix alone decides: libRead is a library call, while journalRead and mirrorRead are
    // not, though their work runs on the library queue too. A new method whose name begins with
    // "lib" is therefore reported as well.
    const bool libraryCall = method.starts_with("lib");
    // Copied before the method is moved into the ShellCall, since libraryCallEnded needs the name
    // after the wait. Other calls never use it and skip the copy.
    const auto name = libraryCall ? method : std::string();
    // Made before the wait: a handler may fail at once, and that failure must not unwind a
    // temporary inside the co_await.
    auto answer = found->second(
        ShellCall{std::move(method), std::move(options), std::move(call), services, context, &aiTasks});
    // Nothing has to follow these calls, so a failure goes straight up to handle.
    if (!libraryCall) co_return co_await std::move(answer);
    // From here on a failure comes out of the task and is held back until the end has been
    // reported. One thrown while the task was being made has already gone up to handle without a
    // report.
    std::exception_ptr failure;
    json::Json result;
    try {
        result = co_await std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike, and before the page has its answer, so the attachments
    // and places are told first.
    libraryCallEnded(services, name, !failure);
    // Passed on unchanged, so that handle still sees the original type and can choose the error
    // code by it.
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

} // namespace quorin
