#pragma once
// The faces text is set in: a Pango font map, the one context text is measured and drawn with,
// and the cache of fonts made from it. Pango objects are not thread-safe, so every use of the
// map goes through the source's lock.
#include "ui/Font.hpp"

#include <pango/pango.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace quorin::ui {

// One face at one size and weight, made once and kept for the life of its source.
struct CachedFont {
    PangoFontDescription* description = nullptr;
    // Null only when the map holds no face at all.
    PangoFont* font = nullptr;
    FontMetrics metrics;
};

class FontSource {
  public:
    // Takes a reference of its own to `map`, which must be a Pango Cairo font map.
    explicit FontSource(PangoFontMap* map);
    ~FontSource();
    FontSource(const FontSource&) = delete;
    FontSource& operator=(const FontSource&) = delete;

    // The faces of the process's fontconfig configuration on a map of our own (Pango's default
    // map is one per thread). Made on first use and never released; register the bundled faces
    // before the first text is set.
    static const std::shared_ptr<FontSource>& shared();

    // The same family, size, weight and slant always give the same object. Features are not
    // part of the face: text layout applies them.
    const CachedFont& font(const Font& font) const;

    // Runs `work` with the context while holding the lock.
    template <class Work> decltype(auto) withContext(Work&& work) const {
        std::lock_guard lock(mutex);
        return work(context);
    }

  private:
    using Key = std::tuple<std::string, double, double, bool>;

    mutable std::recursive_mutex mutex;
    PangoFontMap* map;
    PangoContext* context;
    mutable std::map<Key, std::unique_ptr<CachedFont>> fonts;
};

} // namespace quorin::ui
