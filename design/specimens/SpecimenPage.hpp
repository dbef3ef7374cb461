#pragma once
// The web rendering of a specimen: an HTML page with the same composition as the native view,
// made from the same tokens and text styles, in the bundled faces loaded from a font folder.
#include "design/specimens/MatchSpecimens.hpp"
#include "ui/ColorScheme.hpp"

#include <filesystem>
#include <string>

namespace quorin {

// Faces are loaded from the "latin" subsets of the folder's files, so the page sets latin text
// in exactly the faces the native side measures.
std::string specimenPage(const MatchSpecimen& specimen, ui::ColorScheme scheme,
                         const std::filesystem::path& fontFolder);

} // namespace quorin
