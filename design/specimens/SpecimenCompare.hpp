#pragma once
// Comparing a specimen's native picture with the web one under the document's tolerances: a
// pixel matches when some pixel of the other picture within `radius` pixels differs by at most
// `channel` in every channel. Pictures of different sizes are compared over the larger extent,
// with transparent pixels where a picture has none.
#include "design/specimens/MatchSpecimens.hpp"
#include "ui/Picture.hpp"

namespace quorin {

struct SpecimenComparison {
    int width = 0;
    int height = 0;
    long differingPixels = 0;
    // Opaque red where a pixel differs, the native picture faded elsewhere.
    ui::Picture difference;

    double ratio() const {
        const double total = static_cast<double>(width) * height;
        return total > 0 ? static_cast<double>(differingPixels) / total : 0;
    }
    bool within(const MatchSpecimens::Threshold& threshold) const { return ratio() <= threshold.maxRatio; }
};

SpecimenComparison compareSpecimen(const ui::Picture& native, const ui::Picture& web,
                                   const MatchSpecimens::Threshold& threshold);

} // namespace quorin
