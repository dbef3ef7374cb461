#pragma once
// The fetch methods of the shell bridge: a calendar feed for the library's pages, and a page
// preview for any page. Neither fails: what goes wrong is in the answer.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/fetch/PageFetches.hpp"

namespace quorin {
class ShellPlaces;
}

namespace quorin::shellMethods {

// "url", and "previous" with the "etag" and "lastModified" of the page's last fetch. Pages that
// are not the library's get an error answer and nothing is fetched.
Task<json::Json> httpCalendar(ShellCall call, PageFetches& fetches, ShellPlaces& places);
// "url"; answers {"value": the page's text or null}.
Task<json::Json> httpPreview(ShellCall call, PageFetches& fetches);

} // namespace quorin::shellMethods
