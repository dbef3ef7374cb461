#pragma once
// Breaking a paragraph of styled runs into lines the way the web interface does: after spaces
// (not the one after a › or ‹), after any hyphen, greedily or by optimal fit. It disagrees with
// the pretty text's wrapping on purpose: each matches a different part of the web interface.
#include "design/TokenTypes.hpp"
#include "design/WebText.hpp"
#include "ui/FontSource.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct WebRun {
    std::string text;
    // Absent: the paragraph style's weight.
    std::optional<double> weight;
    // Absent: the inherited colour.
    std::optional<RGBA> color;

    WebRun(std::string text, std::optional<double> weight = std::nullopt,
           std::optional<RGBA> color = std::nullopt)
        : text(std::move(text)), weight(weight), color(color) {}

    bool operator==(const WebRun&) const = default;
};

using WebLine = std::vector<WebRun>;

struct WebTextWrap {
    enum class Kind { prettyLastWeighted, prettyAllLastWeighted, pretty, balance, greedy };
    Kind kind = Kind::pretty;
    // The last line's cost factor of the two weighted kinds.
    double factor = 1;

    static WebTextWrap prettyLastWeighted(double factor) { return {Kind::prettyLastWeighted, factor}; }
    static WebTextWrap prettyAllLastWeighted(double factor) { return {Kind::prettyAllLastWeighted, factor}; }
    static WebTextWrap pretty() { return {Kind::pretty, 1}; }
    static WebTextWrap balance() { return {Kind::balance, 1}; }
    static WebTextWrap greedy() { return {Kind::greedy, 1}; }
    static WebTextWrap iPhonePretty() { return prettyLastWeighted(0.6); }

    bool operator==(const WebTextWrap& other) const {
        const bool weighted = kind == Kind::prettyLastWeighted || kind == Kind::prettyAllLastWeighted;
        return kind == other.kind && (!weighted || factor == other.factor);
    }
};

namespace WebLineBreaker {

// The width of runs set on one line.
using Measure = std::function<double(const std::vector<WebRun>&)>;

std::vector<WebLine> lines(const std::vector<WebRun>& runs, double width, WebTextWrap wrap,
                           const Measure& measure);

// Runs set in the style's family and size at their own weights, with the style's letter spacing.
double width(const std::vector<WebRun>& runs, const WebTextStyle& style, const ui::FontSource& source);
std::vector<WebLine> lines(const std::vector<WebRun>& runs, const WebTextStyle& style, double width,
                           WebTextWrap wrap, const ui::FontSource& source);

} // namespace WebLineBreaker

} // namespace quorin
