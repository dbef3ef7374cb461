#pragma once
// The one-line search and filter field: a leading symbol, a plain text entry with a
// placeholder, a clear button once something is typed, a sunken rounded background and a focus
// ring. The query lives with the binding's owner; the field keeps only whether it has focus.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <string>

namespace quorin {

struct SearchField {
    static constexpr double glyphSize = 14;
    static constexpr double spacing = 7;
    static constexpr double horizontalPadding = 10;
    static constexpr double minHeight = 38;
    static constexpr double radius = 10;
    static constexpr double ringWidth = 1.5;
    static constexpr double ringOpacity = 0.5;
    static constexpr double focusSeconds = 0.14;

    SearchField(ui::Binding<std::string> text, std::string prompt,
                std::string systemImage = "magnifyingglass", std::function<void()> onSubmit = {})
        : text(std::move(text)), prompt(std::move(prompt)), systemImage(std::move(systemImage)),
          onSubmit(std::move(onSubmit)) {}

    ui::Binding<std::string> text;
    // Shown verbatim while the query is empty.
    std::string prompt;
    std::string systemImage;
    // Return runs it, also with an empty query.
    std::function<void()> onSubmit;
    // Names the focus state among siblings; empty: taken from the prompt.
    std::string identity;

    // The leading symbol's side: 14 points at the standard text size, growing with it.
    static double glyph(double textScale);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
