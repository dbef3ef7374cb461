/*
 * Registers handlers that keep the page's calls answerable on a host without the Notes
 * application. Two answer with a fixed object, while the scan and the read end in a BridgeError,
 * and none of them uses the router.
 */
#include "shell/AppleNotesMethods.hpp"

#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/places/PlaceIds.hpp"

#include <algorithm>

namespace quorin {
namespace {

constexpr std::size_t longestId = 300;
constexpr std::size_t mostIds = 100;

Task<json::Json> access(json::Json, DesktopRouter&) {
    co_return json::Json{{"value", "unavailable"}};
}

Task<json::Json> scan(json::Json, DesktopRouter&) {
    // The co_return after the throw is never reached, but it makes this function a coroutine, so
    // the error is raised inside the task and not by the plain call.
    throw BridgeError("unavailable", std::string(notesAppMissing));
    co_return json::Json::object();
}

Task<json::Json> read(json::Json options, DesktopRouter&) {
    // Entries that aren't strings, or are over 300 characters, are left out of the count, not
    // refused. A missing list counts as 0 and fails the check below.
    std::size_t ids = 0;
    if (const auto found = options.find("ids");
        options.is_object() && found != options.end() && found->is_array())
        ids = static_cast<std::size_t>(std::ranges::count_if(*found, [](const json::Json& id) {
            return id.is_string() && places::characterCount(id.get_ref<const std::string&>()) <= longestId;
        }));
    if (ids < 1 || ids > mostIds) throw BridgeError("invalid_argument", std::string(readBetween));
    throw BridgeError("unavailable", std::string(notesAppMissing));
    co_return json::Json::object();
}

Task<json::Json> settings(json::Json, DesktopRouter&) {
    co_return json::Json::object();
}

} // namespace

void addAppleNotesMethods(DesktopMethods& methods) {
    methods.addUnlisted("appleNotesAccess", access);
    methods.addUnlisted("appleNotesScan", scan);
    methods.addUnlisted("appleNotesRead", read);
    methods.addUnlisted("appleNotesSettings", settings);
}

} // namespace quorin
