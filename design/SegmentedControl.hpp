#pragma once
// The segmented picker: a sunken rounded track with one text segment per option, and one
// raised thumb behind the selected segment that slides to a newly chosen one. What is selected
// is always read from the binding; a click on a segment writes its value there.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <concepts>
#include <functional>
#include <string>
#include <vector>

namespace quorin {

namespace Segmented {
inline constexpr double trackPadding = 4;
inline constexpr double trackRadius = 10;
inline constexpr double thumbRadius = 6;
inline constexpr double segmentPadding = 12;
inline constexpr double segmentHeight = 28;
inline constexpr double slideSeconds = 0.18;

struct Segment {
    std::string title;
    bool selected = false;
    std::function<void()> choose;
};

// The track with its segments in order; `identity` names the segments' state.
ui::View track(const std::string& identity, const std::vector<Segment>& segments);
} // namespace Segmented

template <std::equality_comparable T> struct SegmentedControl {
    struct Option {
        T value;
        // Shown verbatim.
        std::string title;
    };

    SegmentedControl(ui::Binding<T> selection, std::vector<Option> options)
        : selection(std::move(selection)), options(std::move(options)) {}

    ui::Binding<T> selection;
    // Values are unique within the list.
    std::vector<Option> options;
    // Names the control's state among siblings, and prefixes its segments' identifiers.
    std::string identity = "segmented";

    ui::View body() const {
        const T chosen = selection.get();
        std::vector<Segmented::Segment> segments;
        for (const Option& option : options)
            segments.push_back({option.title, option.value == chosen,
                                [binding = selection, value = option.value] { binding.set(value); }});
        return Segmented::track(identity, segments);
    }
    operator ui::View() const { return body(); }
};

} // namespace quorin
