/*
 * Turns RGBA bytes into a Cairo surface, or takes a further reference to a rendered picture's
 * surface, and shows the result as a leaf view. An Image holds a shared pointer to its surface, so
 * copies of it, in a node or in a recorded draw command, share the same pixels. Layout settles
 * only the frame; drawing then fits the pixels to that frame by the content mode and records a
 * Cairo command that scales them into place.
 */
#include "ui/Image.hpp"

#include "ui/Picture.hpp"

#include <algorithm>
#include <stdexcept>

namespace quorin::ui {
namespace {

class ImageNode final : public ViewNode {
  public:
    ImageNode(Image image, ContentMode mode) : image(std::move(image)), mode(mode) {}

    // Each side is answered on its own: a 200 by 100 picture offered a width of 50 and no height
    // takes 50 by 100. Proportions are kept only when drawing, by placedImageRect.
    Size sizeThatFits(ProposedSize proposal, const Environment&) const override {
        return {proposal.width ? std::max(*proposal.width, 0.0) : double(image.width()),
                proposal.height ? std::max(*proposal.height, 0.0) : double(image.height())};
    }

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        if (self.frame.isEmpty()) return;
        const Rect placed =
            placedImageRect({double(image.width()), double(image.height())}, self.frame, mode);
        if (placed.isEmpty()) return;
        DisplayList content;
        // The command captures its own Image, so the pixels stay alive even if the list is drawn
        // after this node is gone.
        content.add(CairoCommand{placed, [image = image, placed](cairo_t* cr) {
                                     cairo_save(cr);
                                     cairo_translate(cr, placed.minX(), placed.minY());
                                     // From here on units are image pixels: 200 pixels placed 50
                                     // points wide give a scale of 0.25.
                                     cairo_scale(cr, placed.width() / image.width(),
                                                 placed.height() / image.height());
                                     cairo_set_source_surface(cr, image.surface(), 0, 0);
                                     cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                                     // Without padding, smoothing at the border would mix in
                                     // transparent pixels from outside the picture and fade its
                                     // edges.
                                     cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                                     cairo_rectangle(cr, 0, 0, image.width(), image.height());
                                     cairo_fill(cr);
                                     cairo_restore(cr);
                                 }});
        out.opacity(context.opacity, std::move(content));
    }

  private:
    Image image;
    ContentMode mode;
};

} // namespace

Image Image::fromRgba(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("an image needs positive sides");
    if (width > Picture::maxSide || height > Picture::maxSide) throw std::length_error("image too large");
    // The sides are known to be positive and bounded here, so the casts keep their values and the
    // product cannot overflow.
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        throw std::invalid_argument("image bytes do not match its size");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface, not a null pointer, and that surface is
        // released like any other.
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot make an image surface");
    }
    // Cairo requires a flush before its pixels are written directly, and mark_dirty afterwards so
    // that it drops anything cached from them.
    cairo_surface_flush(surface);
    auto* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Surface rows are a stride apart, which may be more than width * 4, while the input rows
        // are packed.
        auto* row = reinterpret_cast<std::uint32_t*>(rows + std::size_t(y) * stride);
        const auto* in = rgba.data() + std::size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4) {
            const std::uint32_t a = in[3];
            // Adding 127 rounds to the nearest value: colour 201 at alpha 128 is 100.89 and gives
            // 101, where plain division would give 100. The result never exceeds alpha, as
            // premultiplied pixels require.
            const auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // ARGB32 is defined as a native-endian 32-bit word, so building it with shifts is
            // right on either byte order.
            row[x] = a << 24 | premultiplied(in[0]) << 16 | premultiplied(in[1]) << 8 | premultiplied(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return Image(std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy));
}

Image Image::fromPicture(const Picture& picture) {
    // The added reference belongs to the new Image and is given back by the deleter; the picture
    // keeps its own.
    cairo_surface_t* surface = cairo_surface_reference(picture.surface());
    return Image(std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy));
}

int Image::width() const {
    return cairo_image_surface_get_width(pixels.get());
}

int Image::height() const {
    return cairo_image_surface_get_height(pixels.get());
}

std::size_t Image::byteCount() const {
    return std::size_t(cairo_image_surface_get_stride(pixels.get())) * std::size_t(height());
}

Rect placedImageRect(Size image, const Rect& frame, ContentMode mode) {
    // Written as a negated test so that NaN sides also give an empty rectangle.
    if (!(image.width > 0 && image.height > 0) || frame.isEmpty()) return {};
    const double across = frame.width() / image.width;
    const double down = frame.height() / image.height;
    // A 200 by 100 picture in a 100 by 100 frame has ratios 0.5 and 1. Fill takes 1 and starts 50
    // to the left of the frame; fit takes 0.5, draws 100 by 50 and starts 25 down.
    const double scale = mode == ContentMode::fill ? std::max(across, down) : std::min(across, down);
    const Size drawn{image.width * scale, image.height * scale};
    return makeRect(frame.minX() + (frame.width() - drawn.width) / 2,
                    frame.minY() + (frame.height() - drawn.height) / 2, drawn.width, drawn.height);
}

View ImageView(Image image, ContentMode mode) {
    return View(std::make_shared<ImageNode>(std::move(image), mode));
}

} // namespace quorin::ui
