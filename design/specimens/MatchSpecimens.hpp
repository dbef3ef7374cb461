#pragma once
// The design-match specimens document: small fixed compositions (text lines in given roles,
// icon and swatch grids, named sample components) with the tolerances of comparing their native
// rendering against the web interface's. The document is outside input: decoding checks that
// every number is finite and every size bounded, so rendering never divides by zero or asks for
// a huge surface.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class SpecimenDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct MatchSpecimen {
    struct Grid {
        double cell = 0;
        double gap = 0;
    };
    struct Style {
        std::optional<std::string> role;
        std::optional<double> weight;
        std::optional<std::string> display;
        std::optional<bool> caps;
    };
    struct Item {
        std::string text;
        Style style;
    };
    struct Icon {
        std::string name;
        double size = 0;
        double strokeWidth = 0;
    };

    // Bounds of the lengths a specimen may ask for, in points.
    static constexpr double maxWidth = 4096;
    static constexpr double maxIconSize = 512;

    std::string id;
    std::optional<std::vector<std::string>> platforms;
    double width = 0;
    double padding = 0;
    std::optional<double> gap;
    std::optional<Grid> grid;
    std::optional<std::vector<Item>> items;
    std::optional<std::vector<Icon>> icons;
    std::optional<std::vector<std::string>> swatches;
    std::optional<std::vector<std::string>> samples;

    // Without a platform list, or when it names this platform ("linux", or "mac" whose
    // specimens this platform shares).
    bool checkedHere() const;
};

struct MatchSpecimens {
    struct Threshold {
        int channel = 0;
        std::optional<int> radius;
        double maxRatio = 0;
    };

    double scale = 1;
    Threshold threshold;
    std::vector<MatchSpecimen> specimens;

    // Throws SpecimenDecodeError naming the key path of what is missing, mistyped or out of bounds.
    static MatchSpecimens decode(std::string_view text);
};

// Columns of a grid in a specimen: as many cells as fit the content width, at least one.
int gridColumns(const MatchSpecimen& specimen, const MatchSpecimen::Grid& grid);
// The dot-separated parts of a sample's name, empty parts left out.
std::vector<std::string_view> sampleNameParts(std::string_view name);

} // namespace quorin
