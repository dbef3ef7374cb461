/*
 * Carries out the shell's sign-in, sign-out, request and token calls, and a separate browser
 * sign-in. The shell methods first check that the sign-in and places services exist, then act for
 * the place of the calling page. Both sign-in calls share one path that signs in and saves the
 * account; they differ in their answer and in whether windows move. The browser flow uses none of
 * those services: it checks the page's address, then waits for a callback, and a shared token lets
 * a newer flow end an older one.
 */
#include "shell/ShellAccountMethods.hpp"

#include "platform/WebAuthSession.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/Url.hpp"
#include "shell/accounts/AuthRules.hpp"
#include "shell/accounts/ShellAuth.hpp"
#include "shell/keys/E2eeKeys.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/places/SavedPlaces.hpp"

namespace quorin::shellMethods {

namespace {

using json::Json;

constexpr std::size_t maxBrowserUrlLength = 4096;

// Must come first in a method, since auth and places are used without a check afterwards. The
// other services are optional and are tested where they are used.
void require(const ShellCall& call, const AccountServices& services) {
    if (!services.auth || !services.places) throw shellMethodNotInThisBuild(call.method);
}

std::shared_ptr<Window> windowOf(const ShellCall& call) {
    return call.bridge.window ? call.bridge.window() : nullptr;
}

// Signs in for the calling page and saves the user as an account on the page's server; the
// account's place id, or nothing.
Task<std::optional<std::string>> signInAndSave(const ShellCall& call, const AccountServices& services) {
    const auto user = co_await services.auth->signIn(call.context.place, windowOf(call),
                                                     optionString(call.options, "provider"));
    if (!user) co_return std::nullopt;
    auto& places = *services.places;
    // Read after the sign-in wait, so it shows the accounts as they are now, and before the add,
    // which would hide that the list was empty.
    const auto state = places.loadState();
    const bool firstAccount = state.accounts.empty();
    // For a page of no place, the account gets the server of the current place.
    const auto from = call.context.place ? call.context.place : state.current;
    const auto added =
        places.addAccount(user->id, user->name, user->email, user->image, places.serverForPlace(from));
    if (!added) co_return std::nullopt;
    if (firstAccount && services.keys) services.keys->adoptLegacyDeviceKey(added->userId);
    co_return places::accountPlaceId(added->userId);
}

bool isSavedAccountPlace(places::SavedPlaces& places, const std::optional<std::string>& place) {
    return places::accountUserId(place) && places.hasPlace(place);
}

} // namespace

Task<Json> placesSignIn(ShellCall call, AccountServices services) {
    require(call, services);
    const auto place = co_await signInAndSave(call, services);
    co_return Json{{"value", place ? Json(*place) : Json(nullptr)}};
}

Task<Json> authSignIn(ShellCall call, AccountServices services) {
    require(call, services);
    const auto place = co_await signInAndSave(call, services);
    if (!place) co_return Json{{"value", false}};
    const auto& caller = call.context.place;
    // Windows stay put for a page of the library or of the very account that signed in; a page of
    // "acct:a" that signs in as "acct:b" moves them, and so does a page of no place.
    if (caller != places::libraryPlace && caller != *place && services.switchPlace)
        services.switchPlace(*place, "/documents");
    co_return Json{{"value", true}};
}

Task<Json> authSignOut(ShellCall call, AccountServices services) {
    require(call, services);
    if (isSavedAccountPlace(*services.places, call.context.place) && services.signOutPlace)
        co_await services.signOutPlace(*call.context.place);
    else
        co_await services.auth->signOutPage(call.context.place);
    co_return Json::object();
}

Task<Json> authFetch(ShellCall call, AccountServices services) {
    require(call, services);
    const auto headers = call.options.is_object() && call.options.contains("headers")
                             ? call.options["headers"]
                             : Json::object();
    co_return co_await services.auth->proxyFetch(
        call.context.place, optionString(call.options, "path").value_or(""),
        optionString(call.options, "method"), headers, optionString(call.options, "body"));
}

Task<Json> authConvexToken(ShellCall call, AccountServices services) {
    require(call, services);
    const bool fresh = optionBool(call.options, "fresh").value_or(false);
    const auto token = co_await services.auth->pageBackendToken(call.context.place, fresh);
    co_return Json{{"value", token ? Json(*token) : Json(nullptr)}};
}

Task<Json> placesConvexToken(ShellCall call, AccountServices services) {
    require(call, services);
    Json reply{{"value", nullptr}};
    const auto id = optionString(call.options, "id");
    const auto userId = places::accountUserId(id);
    auto& places = *services.places;
    // A page of no place counts as one of the current place. A caller outside an account place, or
    // an id that isn't a saved account, gets null instead of an error.
    const auto caller = call.context.place ? call.context.place : places.loadState().current;
    if (!userId || !places.hasPlace(id) || !places::accountUserId(caller)) co_return reply;
    try {
        if (const auto token = co_await services.auth->accountBackendToken(*userId)) reply["value"] = *token;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        reply["value"] = nullptr;
    }
    co_return reply;
}

Task<Json> signInInBrowser(Json options, std::shared_ptr<Window> window, WebAuthSession& session,
                           std::string serviceURL, CancelToken& running) {
    Json reply{{"url", nullptr}};
    const auto address = optionString(options, "url");
    // The refusals all come before running is touched, so a call with a bad address leaves the
    // flow in progress alone.
    if (!address || address->size() > maxBrowserUrlLength) co_return reply;
    const auto parsed = parseUrl(*address);
    if (!parsed || parsed->path != "/app-google" ||
        accounts::requestOrigin(*address) != accounts::requestOrigin(serviceURL))
        co_return reply;
    const auto items = parsed->query ? accounts::parseQueryItems(*parsed->query) : std::nullopt;
    std::optional<std::string> state;
    // The first "state" wins: "state=a&state=b" gives "a", and an empty first one is refused
    // below.
    for (const auto& [name, value] : items.value_or(accounts::QueryItems{}))
        if (name == "state" && !state) state = value;
    // A flow is matched to its callback by state alone: without one nothing could end it.
    if (!state || state->empty()) co_return reply;
    WebAuthRequest request{*address, std::string(accounts::callbackScheme), *state, std::move(window)};
    // The old flow is ended before its token is replaced. This flow keeps its own copy, because a
    // later call may replace running during the wait; session and running must outlive that wait.
    running.cancel();
    running = CancelToken();
    const auto token = running;
    const auto callback = co_await session.start(std::move(request), token);
    // Only the Google callback carries what the page needs; any other ends the flow empty.
    const auto ended = callback ? parseUrl(*callback) : std::nullopt;
    if (ended && ended->scheme == accounts::callbackScheme && ended->host == "auth" &&
        ended->path == "/google")
        reply["url"] = *callback;
    co_return reply;
}

} // namespace quorin::shellMethods
