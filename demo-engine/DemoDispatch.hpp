#pragma once
// The demo's dispatch tables: each name it answers, with the handler that answers it. A name
// is matched exactly; the tables are also the census of what the demo answers.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace quorin::demo {

template <class Handler> struct NamedHandler {
    std::string_view name;
    Handler handler;
};

// The handler of the name, or none.
template <class Handler, std::size_t N>
const Handler* findHandler(const NamedHandler<Handler> (&table)[N], std::string_view name) {
    const auto* found = std::ranges::find(table, name, &NamedHandler<Handler>::name);
    return found == std::end(table) ? nullptr : &found->handler;
}

template <class Handler, std::size_t N>
std::vector<std::string_view> namesOf(const NamedHandler<Handler> (&table)[N]) {
    std::vector<std::string_view> names;
    for (const auto& entry : table)
        names.push_back(entry.name);
    return names;
}

} // namespace quorin::demo
