#pragma once
// Native wrapping of one plain string in a web text style: greedy, balanced (the narrowest width
// that keeps the greedy line count) and pretty (the greedy line count with even lines and no
// short last line). Breaks only at spaces and inside letter-hyphen-letter words.
#include "design/WebText.hpp"
#include "ui/FontSource.hpp"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorin {

enum class WebWrap { pretty, balance, greedy };

namespace WebPrettyWrap {

inline constexpr double lastLine = 0.85;

struct Piece {
    std::string_view text;
    // A space follows this piece in the text.
    bool space = false;

    bool operator==(const Piece&) const = default;
};

// The text cut at every space (two spaces give an empty piece) and after every hyphen that has a
// letter on both sides.
std::vector<Piece> pieces(std::string_view text);

// The width of a string set on one line.
using Measure = std::function<double(std::string_view)>;

// The wrappings over any measure; the measure is asked once per piece and once for the space.
std::vector<std::string> greedy(std::string_view text, double width, const Measure& measure);
std::vector<std::string> balanced(std::string_view text, double width, const Measure& measure);
std::vector<std::string> pretty(std::string_view text, double width, double lastLine, const Measure& measure);

// Widths and pretty results shared by every thread, each table emptied whole when it passes its
// limit.
class Memo {
  public:
    static constexpr std::size_t widthLimit = 20000;
    static constexpr std::size_t wrappedLimit = 4000;

    static Memo& shared();

    std::optional<double> width(std::string_view text, const WebTextStyle& style) const;
    void storeWidth(std::string_view text, const WebTextStyle& style, double width);
    std::optional<std::vector<std::string>> wrapped(std::string_view text, const WebTextStyle& style,
                                                    double width, double lastLine) const;
    void storeWrapped(std::string_view text, const WebTextStyle& style, double width, double lastLine,
                      std::vector<std::string> lines);

    std::size_t widthCount() const;
    std::size_t wrappedCount() const;

  private:
    struct WidthKey {
        std::string text;
        WebTextStyle style;
        WebFontFamily family;
        bool operator==(const WidthKey&) const = default;
    };
    struct LinesKey {
        std::string text;
        WebTextStyle style;
        WebFontFamily family;
        double width;
        double lastLine;
        bool operator==(const LinesKey&) const = default;
    };
    struct Hash {
        std::size_t operator()(const WidthKey& key) const;
        std::size_t operator()(const LinesKey& key) const;
    };

    mutable std::mutex lock;
    std::unordered_map<WidthKey, double, Hash> widths;
    std::unordered_map<LinesKey, std::vector<std::string>, Hash> wrappedLines;
};

// The slice's width in the style on one line, through the shared memo.
double width(std::string_view text, const WebTextStyle& style, const ui::FontSource& source);
std::vector<std::string> lines(std::string_view text, const WebTextStyle& style, double width,
                               double lastLine, const ui::FontSource& source);
std::vector<std::string> balanced(std::string_view text, const WebTextStyle& style, double width,
                                  const ui::FontSource& source);
std::vector<std::string> greedy(std::string_view text, const WebTextStyle& style, double width,
                                const ui::FontSource& source);

} // namespace WebPrettyWrap

} // namespace quorin
