#pragma once
// Reads what a laid-out face drew: every command of the display list, nested ones included,
// with the opacity the groups above it apply.
#include "tests/support/BundledFonts.hpp"
#include "ui/DisplayList.hpp"
#include "ui/TextLayout.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::facetest {

struct Drawn {
    const ui::DrawCommand* command;
    double opacity;
};

inline void collect(const ui::DisplayList& list, double opacity, std::vector<Drawn>& out) {
    for (const ui::DrawCommand& command : list.commands()) {
        out.push_back({&command, opacity});
        std::visit(
            [&](const auto& item) {
                using Item = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<Item, ui::OpacityCommand>)
                    collect(*item.content, opacity * item.opacity, out);
                else if constexpr (requires { item.content; })
                    collect(*item.content, opacity, out);
            },
            command);
    }
}

// Keeps the list alive with the commands that point into it.
struct DrawnFace {
    ui::Placed placed;
    ui::DisplayList list;
    std::vector<Drawn> commands;

    template <typename Command> std::vector<std::pair<Command, double>> all() const {
        std::vector<std::pair<Command, double>> found;
        for (const Drawn& drawn : commands)
            if (const auto* command = std::get_if<Command>(drawn.command))
                found.emplace_back(*command, drawn.opacity);
        return found;
    }
    // The set texts, in drawing order.
    std::vector<ui::TextCommand> texts() const {
        std::vector<ui::TextCommand> found;
        for (const auto& [text, opacity] : all<ui::TextCommand>())
            found.push_back(text);
        return found;
    }

    // One text, set on one line that shows all of `expected`: neither wrapped nor cut.
    ::testing::AssertionResult showsOneWholeLine(const std::string& expected) const {
        const auto found = texts();
        if (found.size() != 1) return ::testing::AssertionFailure() << found.size() << " texts";
        const auto& lines = found[0].layout->lines();
        if (lines.size() != 1) return ::testing::AssertionFailure() << lines.size() << " lines";
        if (lines[0].truncated) return ::testing::AssertionFailure() << "truncated";
        if (lines[0].text != expected)
            return ::testing::AssertionFailure() << "shows \"" << lines[0].text << '"';
        return ::testing::AssertionSuccess();
    }
};

inline ui::Environment faceEnvironment(ui::ColorScheme scheme = ui::ColorScheme::light) {
    ui::Environment environment = testing::bundledFontsEnvironment();
    environment.colorScheme = scheme;
    return environment;
}

inline DrawnFace drawFace(const ui::View& view, const ui::Environment& environment = faceEnvironment(),
                          ui::ProposedSize proposal = ui::ProposedSize::ideal()) {
    DrawnFace face{ui::layout(view, proposal, environment), {}, {}};
    face.list = ui::draw(face.placed);
    collect(face.list, 1, face.commands);
    return face;
}

// The width a single line of the text takes in the environment, as a text view measures it.
inline double lineWidth(const ui::View& text, const ui::Environment& environment = faceEnvironment()) {
    return ui::layout(text.lineLimit(1).fixedSize(), ui::ProposedSize::ideal(), environment).frame.width();
}

} // namespace quorin::facetest
