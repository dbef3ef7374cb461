#pragma once
// Text in tests is set in the bundled faces only, through a private fontconfig configuration,
// so that it measures and draws the same on every machine.
#include "platform/FontRegistry.hpp"
#include "ui/Environment.hpp"
#include "ui/FontSource.hpp"

#include <memory>

namespace quorin::testing {

inline const std::filesystem::path bundledFontFolder = QUORIN_BUILD_FONTS;

// One for the test program, never released: fonts cached from it stay valid.
inline const std::shared_ptr<ui::FontSource>& bundledFontSource() {
    static const auto* source = [] {
        static const PrivateFonts fonts(bundledFontFolder);
        return new std::shared_ptr<ui::FontSource>(std::make_shared<ui::FontSource>(fonts.fontMap()));
    }();
    return *source;
}

inline ui::Environment bundledFontsEnvironment() {
    ui::Environment environment;
    environment.fontSource = bundledFontSource();
    return environment;
}

} // namespace quorin::testing
