#include "shell/reminders/GraphemePrefix.hpp"

#include "platform/Unicode.hpp"

#include <vector>

namespace quorin {

std::string graphemePrefix(std::string_view text, std::size_t count) {
    const auto total = unicode::graphemeCount(text);
    if (!total) return std::string(text.substr(0, count));
    if (*total <= count) return std::string(text);
    // Where each code point ends; appending a code point never splits the clusters before it,
    // so the count of a prefix grows with its length and a binary search finds the cut.
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ends.push_back(at);
    }
    // The first prefix holding count + 1 clusters ends with the first code point of the cluster
    // that no longer fits; the cut is just before it.
    std::size_t low = 0;
    std::size_t high = ends.size() - 1;
    while (low < high) {
        const auto middle = (low + high) / 2;
        if (*unicode::graphemeCount(text.substr(0, ends[middle])) > count)
            high = middle;
        else
            low = middle + 1;
    }
    return std::string(text.substr(0, low == 0 ? 0 : ends[low - 1]));
}

} // namespace quorin
