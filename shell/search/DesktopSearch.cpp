/*
 * Answers the desktop's search provider by passing its requests on: terms and result ids go to the
 * index, a picked result goes to Spotlight, and a request for all results runs showProgram. The
 * handlers hold references, so the index and Spotlight must outlive them.
 */
#include "shell/search/DesktopSearch.hpp"

namespace quorin::search {
namespace {

// The ids are taken by value because the coroutine can suspend at the index request after its
// caller has returned.
Task<std::vector<SearchResultMeta>> resultMetas(SearchIndex& index, std::vector<std::string> ids) {
    std::vector<SearchResultMeta> metas;
    const auto items = co_await index.items(std::move(ids));
    for (const auto& item : items)
        metas.push_back({item.id, item.displayName,
                         item.description.empty() ? item.containerDisplayName : item.description});
    co_return metas;
}

} // namespace

GnomeSearchProvider::Handlers desktopSearchHandlers(SearchIndex& index, Spotlight& spotlight,
                                                    std::function<void()> showProgram) {
    return {
        .search =
            [&index](std::vector<std::string> terms) {
                return index.search(std::move(terms), searchResultLimit);
            },
        .metas = [&index](std::vector<std::string> ids) { return resultMetas(index, std::move(ids)); },
        .activate = [&spotlight](const std::string& id) { spotlight.open(id); },
        .launchSearch =
            [showProgram = std::move(showProgram)](const std::vector<std::string>&) {
                if (showProgram) showProgram();
            },
    };
}

} // namespace quorin::search
