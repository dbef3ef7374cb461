#pragma once
// A specimen's native picture: laid out at its width, as tall as its content, in one scheme.
#include "design/specimens/MatchSpecimens.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/Environment.hpp"
#include "ui/Picture.hpp"

#include <stdexcept>

namespace quorin {

// Refused when a side would pass the picture limit, as it may for long lists.
class SpecimenTooLarge : public std::length_error {
  public:
    using std::length_error::length_error;
};

// Text is set with the environment's faces; its colour scheme is replaced by `scheme`.
ui::Picture renderSpecimen(const MatchSpecimen& specimen, ui::ColorScheme scheme, double scale,
                           ui::Environment environment = {});

} // namespace quorin
