/*
 * Passes the page's url and cache values to PageFetches and shapes the reply; fetches is held by
 * reference and must outlive the wait.
 */
#include "shell/ShellFetchMethods.hpp"

#include "shell/ShellOptions.hpp"
#include "shell/ShellPlaces.hpp"

namespace quorin::shellMethods {

using json::Json;

Task<Json> httpCalendar(ShellCall call, PageFetches& fetches, ShellPlaces& places) {
    // The mode is looked up for the calling place, not taken from the options, and a refusal is a
    // normal answer, not an exception.
    if (places.modeOf(call.context.place) != "local")
        co_return Json{{"kind", "error"},
                       {"message", "Couldn't load this calendar: the address couldn't be reached."}};
    std::optional<std::string> etag;
    std::optional<std::string> lastModified;
    // Either value may be missing by itself; without a "previous" object both stay unset.
    if (const auto previous = call.options.find("previous");
        previous != call.options.end() && previous->is_object()) {
        etag = optionString(*previous, "etag");
        lastModified = optionString(*previous, "lastModified");
    }
    co_return co_await fetches.calendar(optionString(call.options, "url").value_or(""), std::move(etag),
                                        std::move(lastModified));
}

Task<Json> httpPreview(ShellCall call, PageFetches& fetches) {
    const auto text = co_await fetches.preview(optionString(call.options, "url").value_or(""));
    // An empty text stays "", so null means that there was no text.
    co_return Json{{"value", text ? Json(*text) : Json(nullptr)}};
}

} // namespace quorin::shellMethods
