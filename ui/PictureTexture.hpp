#pragma once
// A rendered picture handed to toolkit widgets that show images (buttons, menu items).
// Made in memory: no display is needed.
#include "ui/Image.hpp"
#include "ui/Picture.hpp"

#include <memory>

typedef struct _GdkTexture GdkTexture;

namespace quorin::ui {

struct TextureUnref {
    void operator()(GdkTexture* texture) const;
};
using TexturePtr = std::unique_ptr<GdkTexture, TextureUnref>;

// A copy of the picture's pixels, one texture pixel per picture pixel.
TexturePtr makeTexture(const Picture& picture);
TexturePtr makeTexture(const Image& image);

} // namespace quorin::ui
