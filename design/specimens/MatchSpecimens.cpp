/*
 * Turns the JSON text of a specimens document into checked structs and holds two small helpers for
 * using them. decode() parses the text and hands each specimen to specimen(), which passes text
 * lines and icons on to item() and icon(). The readers above them check type and bounds and carry
 * the key path along, so the first problem ends the decoding with an exception and no partial
 * result. gridColumns() in turn relies on the bounds checked here.
 */
#include "design/specimens/MatchSpecimens.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace quorin {

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
    throw SpecimenDecodeError(path + ": " + problem);
}

// Null counts as absent, as for every optional key.
const Json* member(const Json& object, const std::string& key) {
    // Callers run expectObject() first. The pointer returned leads into the parsed document and is
    // good only while that document lives.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// The path is a prefix that already ends in a dot, or is empty at the root, so "threshold." and
// "channel" are reported as "threshold.channel".
const Json& required(const Json& object, const std::string& key, const std::string& path) {
    const Json* value = member(object, key);
    if (!value) fail(path + key, "missing");
    return *value;
}

// Both bounds are allowed values unless leastIncluded is false, which callers pass where 0 must be
// refused, such as a width or a grid cell.
double number(const Json& value, const std::string& path, double least, double most,
              bool leastIncluded = true) {
    if (!value.is_number()) fail(path, "not a number");
    const double read = value.get<double>();
    if (!std::isfinite(read)) fail(path, "not finite");
    if (read < least || (!leastIncluded && read == least) || read > most) fail(path, "out of bounds");
    return read;
}

int whole(const Json& value, const std::string& path, int least, int most) {
    if (!value.is_number_integer()) fail(path, "not a whole number");
    // Read wide and narrowed only after the bounds check: 4294967296 cast straight to a 32-bit int
    // would become 0 and pass as a channel.
    const auto read = value.get<long long>();
    if (read < least || read > most) fail(path, "out of bounds");
    return static_cast<int>(read);
}

std::string text(const Json& value, const std::string& path) {
    if (!value.is_string()) fail(path, "not a text");
    return value.get<std::string>();
}

std::vector<std::string> texts(const Json& value, const std::string& path) {
    if (!value.is_array()) fail(path, "not an array");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(text(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

// The element type follows from what read returns. Each element gets its index in the path, so a
// bad weight is reported as, say, "specimens[2].items[0].style.weight: out of bounds".
template <class Read> auto list(const Json& value, const std::string& path, Read read) {
    if (!value.is_array()) fail(path, "not an array");
    std::vector<decltype(read(value, path))> out;
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(read(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

void expectObject(const Json& value, const std::string& path) {
    if (!value.is_object()) fail(path, "not an object");
}

constexpr double maxWidth = MatchSpecimen::maxWidth;

MatchSpecimen::Item item(const Json& value, const std::string& path) {
    expectObject(value, path);
    MatchSpecimen::Item out;
    out.text = text(required(value, "text", path + "."), path + ".text");
    const Json& style = required(value, "style", path + ".");
    // The style must be there but may be an empty object, which leaves all four settings unset.
    expectObject(style, path + ".style");
    const std::string at = path + ".style.";
    if (const Json* role = member(style, "role")) out.style.role = text(*role, at + "role");
    if (const Json* weight = member(style, "weight"))
        out.style.weight = number(*weight, at + "weight", 1, 1000);
    if (const Json* display = member(style, "display")) out.style.display = text(*display, at + "display");
    if (const Json* caps = member(style, "caps")) {
        if (!caps->is_boolean()) fail(at + "caps", "not a flag");
        out.style.caps = caps->get<bool>();
    }
    return out;
}

MatchSpecimen::Icon icon(const Json& value, const std::string& path) {
    expectObject(value, path);
    return {text(required(value, "name", path + "."), path + ".name"),
            number(required(value, "size", path + "."), path + ".size", 0, MatchSpecimen::maxIconSize, false),
            number(required(value, "strokeWidth", path + "."), path + ".strokeWidth", 0, 64)};
}

MatchSpecimen specimen(const Json& value, const std::string& path) {
    expectObject(value, path);
    const std::string at = path + ".";
    MatchSpecimen out;
    out.id = text(required(value, "id", at), at + "id");
    if (const Json* platforms = member(value, "platforms"))
        out.platforms = texts(*platforms, at + "platforms");
    out.width = number(required(value, "width", at), at + "width", 0, maxWidth, false);
    out.padding = number(required(value, "padding", at), at + "padding", 0, maxWidth);
    // Equality fails too, since nothing would be left between the paddings: width 400 accepts
    // padding 199, which leaves 2, and refuses 200.
    if (2 * out.padding >= out.width) fail(at + "padding", "leaves no content width");
    if (const Json* gap = member(value, "gap")) out.gap = number(*gap, at + "gap", 0, maxWidth);
    if (const Json* grid = member(value, "grid")) {
        expectObject(*grid, at + "grid");
        out.grid = MatchSpecimen::Grid{
            number(required(*grid, "cell", at + "grid."), at + "grid.cell", 0, maxWidth, false),
            number(required(*grid, "gap", at + "grid."), at + "grid.gap", 0, maxWidth)};
    }
    if (const Json* items = member(value, "items")) out.items = list(*items, at + "items", item);
    if (const Json* icons = member(value, "icons")) out.icons = list(*icons, at + "icons", icon);
    if (const Json* swatches = member(value, "swatches")) out.swatches = texts(*swatches, at + "swatches");
    if (const Json* samples = member(value, "samples")) out.samples = texts(*samples, at + "samples");
    return out;
}

} // namespace

bool MatchSpecimen::checkedHere() const {
    // An absent list means checked everywhere, whereas a list that is present but empty names no
    // platform and gives false.
    if (!platforms) return true;
    return std::any_of(platforms->begin(), platforms->end(),
                       [](const std::string& platform) { return platform == "mac" || platform == "linux"; });
}

MatchSpecimens MatchSpecimens::decode(std::string_view document) {
    Json root;
    try {
        root = Json::parse(document.begin(), document.end());
    } catch (const Json::exception&) {
        throw SpecimenDecodeError("the document is not JSON");
    }
    expectObject(root, "document");
    MatchSpecimens out;
    out.scale = number(required(root, "scale", ""), "scale", 0, 4, false);
    const Json& threshold = required(root, "threshold", "");
    expectObject(threshold, "threshold");
    out.threshold.channel = whole(required(threshold, "channel", "threshold."), "threshold.channel", 0, 255);
    if (const Json* radius = member(threshold, "radius"))
        out.threshold.radius = whole(*radius, "threshold.radius", 0, 16);
    out.threshold.maxRatio =
        number(required(threshold, "maxRatio", "threshold."), "threshold.maxRatio", 0, 1);
    out.specimens = list(required(root, "specimens", ""), "specimens", specimen);
    return out;
}

int gridColumns(const MatchSpecimen& specimen, const MatchSpecimen::Grid& grid) {
    // Decoding keeps cell above 0 and every length finite and bounded, so this never divides by 0.
    const double fit = (specimen.width - 2 * specimen.padding + grid.gap) / (grid.cell + grid.gap);
    // A row of n cells has n - 1 gaps, hence the one gap added to the content width. Width 400,
    // padding 20, cell 50 and gap 10 give 370 / 60 = 6.17, so 6 columns taking 350 of 360. A cell
    // wider than the content truncates to 0 and is raised to 1, because the page's grid advances
    // by this number.
    return std::max(1, static_cast<int>(std::trunc(fit)));
}

std::vector<std::string_view> sampleNameParts(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Without a further dot, find gives npos, which min turns into the end of the name; start
        // then passes the size and the loop ends. "button..md" gives "button" and "md". The parts
        // are views into name, which must outlive them.
        const std::size_t dot = std::min(name.find('.', start), name.size());
        if (dot > start) out.push_back(name.substr(start, dot - start));
        start = dot + 1;
    }
    return out;
}

} // namespace quorin
