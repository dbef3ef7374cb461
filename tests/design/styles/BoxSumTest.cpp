// The box sums of the data files hold in the built table: each sums-AA-BB.txt beside a
// rows-AA-BB.json the table was made from, read as check_rows.py reads it.
#include "StyleTestSupport.hpp"

#include "platform/Files.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace quorin;
using namespace quorin::testing_styles;

namespace {

// Small equations in text files are worked out against the built style table. The test finds the
// sums file for a data file, strips comments and blanks, and hands what remains of a line to
// evaluate, which splits it at the equals sign and gives the halves to two Side parsers. A Side
// computes while it reads, eating its text from the front, and gets its values through
// WebStyles::find and field. Whatever cannot be read is thrown as std::runtime_error, which the
// test reports beside the line and outcomeOf turns into a result.
constexpr double defaultTolerance = 0.01;
// Absorbs binary representation, so that a decimal difference of exactly the tolerance passes.
constexpr double slack = 1e-9;

// Both sides are kept, not just their difference, so that a failure can print them.
struct Sum {
    double left = 0;
    double right = 0;
    double tolerance = defaultTolerance;

    // With the default tolerance, sides 0.02 apart fail; "within 0.02" lets the same pair pass,
    // and 0.03 fails again.
    bool holds() const { return std::abs(left - right) <= tolerance + slack; }
};

// The number must fill the whole text. "1.2.3" stops at its second point and throws, and so do an
// empty text and a leading space, which std::from_chars does not skip.
double number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a number: " + std::string(text));
    return value;
}

double insetSide(const WebInsets& insets, std::string_view side) {
    if (side == "top") return insets.top;
    if (side == "right") return insets.right;
    if (side == "bottom") return insets.bottom;
    if (side == "left") return insets.left;
    throw std::runtime_error("no side " + std::string(side));
}

// Right and bottom are not stored but derived, as x + width and y + height. Colours, shadows and
// the family are not numbers and end in the throw, as does a misspelt name.
double field(const WebComputedStyle& style, std::string_view name) {
    // Built once on the first call; the keys are views of string literals, which live as long as
    // the program.
    static const std::map<std::string_view, double WebComputedStyle::*> numbers{
        {"x", &WebComputedStyle::x},
        {"y", &WebComputedStyle::y},
        {"width", &WebComputedStyle::width},
        {"height", &WebComputedStyle::height},
        {"radius", &WebComputedStyle::radius},
        {"borderWidth", &WebComputedStyle::borderWidth},
        {"opacity", &WebComputedStyle::opacity},
        {"fontSize", &WebComputedStyle::fontSize},
        {"fontWeight", &WebComputedStyle::fontWeight},
        {"letterSpacing", &WebComputedStyle::letterSpacing},
        {"gap", &WebComputedStyle::gap},
        {"backdropBlur", &WebComputedStyle::backdropBlur}};
    if (const auto found = numbers.find(name); found != numbers.end()) return style.*found->second;
    if (name == "right") return style.x + style.width;
    if (name == "bottom") return style.y + style.height;
    if (name == "lineHeight") {
        // A row may have no line height. Throwing makes such a sum unreadable instead of comparing
        // with a made-up number.
        if (!style.lineHeight) throw std::runtime_error("no line height");
        return *style.lineHeight;
    }
    // The 8 and the 7 below are the lengths of "padding." and "margin.", dot included, and must
    // change with those prefixes.
    if (name.starts_with("padding.")) return insetSide(style.padding, name.substr(8));
    if (name.starts_with("margin.")) return insetSide(style.margin, name.substr(7));
    throw std::runtime_error("no field " + std::string(name));
}

// One side of a sum: numbers and {KEY}.FIELD or {dark:KEY}.FIELD, with + - * / (binding as
// usual), unary minus and parentheses.
class Side {
  public:
    // Keeps a view and no copy, so the text must outlive the parser.
    explicit Side(std::string_view text) : rest(text) {}

    // Good for one call, since reading uses the text up. The check for leftovers rejects "1 2",
    // where the sum ends after the 1.
    double value() {
        const double result = sum();
        skipSpaces();
        if (!rest.empty()) throw std::runtime_error("unexpected " + std::string(rest));
        return result;
    }

  private:
    // Lowest level of binding. The loop works from left to right, so 8 / 4 / 2 - 10 - 4 becomes 1
    // - 10 - 4 = -13.
    double sum() {
        double result = product();
        while (true) {
            if (take('+')) {
                result += product();
            } else if (take('-')) {
                result -= product();
            } else {
                return result;
            }
        }
    }

    double product() {
        double result = factor();
        while (true) {
            if (take('*')) {
                result *= factor();
            } else if (take('/')) {
                // Read before dividing, so that a zero throws; floating point would otherwise give
                // an infinity or NaN and carry on.
                const double divisor = factor();
                if (divisor == 0) throw std::runtime_error("division by zero");
                result /= divisor;
            } else {
                return result;
            }
        }
    }

    double factor() {
        // Calls itself, so the minus binds tighter than * and / and may be repeated: --3 is 3.
        if (take('-')) return -factor();
        if (take('(')) {
            // The nested sum returns at the first character that is no operator, which has to be
            // the closing parenthesis.
            const double result = sum();
            if (!take(')')) throw std::runtime_error("missing )");
            return result;
        }
        if (take('{')) return reference();
        // Without a digit or point the word is empty and number throws. An exponent is not taken
        // in: "1e5" yields 1 and leaves "e5" to be rejected.
        return number(word([](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }));
    }

    // Starts just after the opening brace, which factor has taken. Blanks inside the braces count
    // as part of the key.
    double reference() {
        constexpr std::string_view darkPrefix = "dark:";
        const bool dark = rest.starts_with(darkPrefix);
        if (dark) rest.remove_prefix(darkPrefix.size());
        const auto close = rest.find('}');
        if (close == std::string_view::npos) throw std::runtime_error("missing }");
        const std::string key(rest.substr(0, close));
        rest.remove_prefix(close + 1);
        if (!rest.starts_with('.')) throw std::runtime_error("missing . after {" + key + "}");
        rest.remove_prefix(1);
        // Dots are accepted so that "padding.top" arrives as one name.
        const auto name =
            word([](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '.'; });
        const auto* row = WebStyles::find(key);
        if (row == nullptr) throw std::runtime_error("no row " + key);
        return field(dark ? row->dark : row->light, name);
    }

    // Takes the longest run of accepted characters, possibly none; the caller decides whether an
    // empty word is an error.
    template <typename Accepts> std::string_view word(Accepts accepts) {
        skipSpaces();
        std::size_t length = 0;
        while (length < rest.size() && accepts(rest[length]))
            ++length;
        const auto text = rest.substr(0, length);
        rest.remove_prefix(length);
        return text;
    }

    // Leading spaces are dropped even when the character does not match, which is harmless because
    // the next reader skips them too.
    bool take(char c) {
        skipSpaces();
        if (!rest.starts_with(c)) return false;
        rest.remove_prefix(1);
        return true;
    }

    void skipSpaces() {
        // Tabs are not skipped here; trimmed removes them at the ends of a line, and one inside a
        // sum makes it unreadable.
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
    }

    std::string_view rest;
};

// "LEFT = RIGHT", optionally followed by "within TOLERANCE". Throws for a line that is not a
// sum or names a row or field the table lacks.
Sum evaluate(std::string_view text) {
    Sum sum;
    constexpr std::string_view within = " within ";
    // The tolerance is cut off first, otherwise it would be read as part of the right side.
    if (const auto at = text.find(within); at != std::string_view::npos) {
        sum.tolerance = number(text.substr(at + within.size()));
        text = text.substr(0, at);
    }
    const auto equals = text.find('=');
    // Exactly one equals sign is allowed, so "1 = 1 = 1" throws.
    if (equals == std::string_view::npos || text.find('=', equals + 1) != std::string_view::npos)
        throw std::runtime_error("a sum is LEFT = RIGHT");
    sum.left = Side(text.substr(0, equals)).value();
    sum.right = Side(text.substr(equals + 1)).value();
    return sum;
}

std::string_view trimmed(std::string_view text) {
    // The carriage return is included for files with Windows line ends.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

TEST(StyleBoxSums, EverySumOfTheDataFilesHoldsInTheTable) {
    std::size_t checked = 0;
    for (std::string_view file : WebStyleData::sourceFiles) {
        // Swaps prefix and extension, both five characters long: "rows-01-09.json" has 15
        // characters, the middle 5 are "01-09", and the result is "sums-01-09.txt".
        const auto sums =
            styleDataFolder() / ("sums-" + std::string(file.substr(5, file.size() - 10)) + ".txt");
        if (!std::filesystem::exists(sums)) continue;
        std::istringstream lines(toString(files::readAll(sums)));
        std::string line;
        // Blank and comment lines are counted too, so the reported number matches the file.
        for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
            const auto text = trimmed(std::string_view(line).substr(0, line.find('#')));
            if (text.empty()) continue;
            const auto where =
                sums.filename().string() + ":" + std::to_string(lineNumber) + ": " + std::string(text);
            // Caught line by line, so that one unreadable sum does not hide the results of those
            // after it.
            try {
                const auto sum = evaluate(text);
                EXPECT_TRUE(sum.holds()) << where << ": " << sum.left << " against " << sum.right;
            } catch (const std::runtime_error& error) {
                ADD_FAILURE() << where << ": " << error.what();
            }
            ++checked;
        }
    }
    // Without this the test would pass when no sums file was found.
    EXPECT_GT(checked, 0u);
}

enum class Outcome { holds, fails, unreadable };

// Separates a sum that is wrong from one that cannot be read; evaluate alone would return for the
// first and throw for the second.
Outcome outcomeOf(std::string_view text) {
    try {
        return evaluate(text).holds() ? Outcome::holds : Outcome::fails;
    } catch (const std::runtime_error&) {
        return Outcome::unreadable;
    }
}

TEST(StyleBoxSums, ASumThatFailsOrCannotBeReadIsCaught) {
    const std::pair<const char*, Outcome> cases[] = {
        {"{acct.caps}.right = {acct.caps}.x + {acct.caps}.width", Outcome::holds},
        {"{acct.caps}.bottom - {acct.caps}.height = {acct.caps}.y", Outcome::holds},
        {"{acct.caps}.x + 0.02 = {acct.caps}.x", Outcome::fails},
        {"{acct.caps}.x + 0.02 = {acct.caps}.x within 0.02", Outcome::holds},
        {"{acct.caps}.x + 0.03 = {acct.caps}.x within 0.02", Outcome::fails},
        {"{more.dialog.sm}.margin.top + {more.dialog.sm}.margin.right = 504", Outcome::holds},
        {"{more.dialog.sm}.margin.bottom = {more.dialog.sm}.padding.bottom", Outcome::fails},
        {"{dark:acct.caps}.x = {acct.caps}.x", Outcome::holds},
        {"{dark:notes.folder.age}.x = {notes.folder.age}.x", Outcome::fails},
        {"2 + 3 * 4 = 14", Outcome::holds},
        {"(2 + 3) * 4 = 20", Outcome::holds},
        {"8 / 4 / 2 - 10 - 4 = -13", Outcome::holds},
        {"-(2 * {acct.caps}.width) / 2 = 0 - {acct.caps}.width", Outcome::holds},
        {"{sums.nowhere}.x = 0", Outcome::unreadable},
        {"{acct.caps}.colour = 0", Outcome::unreadable},
        {"{acct.caps}.padding.middle = 0", Outcome::unreadable},
        {"{acct.caps}.x", Outcome::unreadable},
        {"{acct.caps}.x = 1 = 1", Outcome::unreadable},
        {"{acct.caps}.x = (1", Outcome::unreadable},
        {"1 / 0 = 1", Outcome::unreadable},
        {"1 = 1 within lots", Outcome::unreadable},
    };
    for (const auto& [text, outcome] : cases)
        EXPECT_EQ(outcomeOf(text), outcome) << text;
}

} // namespace
