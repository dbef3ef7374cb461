/*
 * Draws text once into a Cairo surface and encodes that surface on request. The turned files go
 * through a chain: the pixels are copied to an opaque pixbuf, rotated against the orientation
 * asked for, encoded by gdk-pixbuf, and the orientation tag is then spliced into the finished
 * bytes. One TIFF block serves both formats, wrapped in an application segment for JPEG and in a
 * checksummed chunk for PNG. Encoding leaves the surface as it was, so one picture can yield
 * several files.
 */
#pragma once
// Image files of rendered text for the recognition tests: lines set with Pango on white (or on
// nothing), as PNG or JPEG, turned as a camera stores them with the orientation tag that
// turns them upright again.
#include "platform/Bytes.hpp"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace quorin::testing {

class TextPicture {
  public:
    // Black lines of 40-pixel sans text; the background white unless transparent.
    TextPicture(const std::string& text, int width, int height, bool transparent = false)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
        auto* cr = cairo_create(surface);
        // A new ARGB32 surface starts fully transparent, so leaving out the paint is enough for a
        // clear background.
        if (!transparent) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        auto* layout = pango_cairo_create_layout(cr);
        auto* font = pango_font_description_from_string("Sans 40px");
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text.c_str(), -1);
        // The text starts 40 pixels in from the left and top. The layout has no width set, so
        // lines break only where the text has line breaks, and long ones run off the surface.
        cairo_move_to(cr, 40, 40);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
        cairo_destroy(cr);
        // Drawing must have reached the pixel memory before opaquePixbuf reads it directly.
        cairo_surface_flush(surface);
    }
    ~TextPicture() { cairo_surface_destroy(surface); }
    // A copy would destroy the same surface a second time.
    TextPicture(const TextPicture&) = delete;
    TextPicture& operator=(const TextPicture&) = delete;

    Bytes png() const {
        Bytes bytes;
        cairo_surface_write_to_png_stream(
            surface,
            [](void* out, const unsigned char* data, unsigned int length) {
                // Cairo delivers the file in pieces, so each one is appended to those before it.
                auto& bytes = *static_cast<Bytes*>(out);
                bytes.insert(bytes.end(), data, data + length);
                return CAIRO_STATUS_SUCCESS;
            },
            &bytes);
        return bytes;
    }

    // Stored turned so that the EXIF orientation (6: turn clockwise, 8: turn anticlockwise)
    // shows it upright.
    Bytes jpegTurned(int orientation) const {
        const auto bytes = save(turnedFor(orientation), "jpeg");
        // Right after the start-of-image marker.
        const ByteView whole(bytes);
        // The segment is a temporary that lives until the end of this statement, long enough for
        // joined to copy it through its view.
        return joined({whole.first(2), exifSegment(orientation), whole.subspan(2)});
    }
    Bytes pngTurned(int orientation) const {
        const auto bytes = save(turnedFor(orientation), "png");
        const auto tiff = tiffOrientation(orientation);
        const auto chunk = joined({asBytes("eXIf"), tiff});
        Bytes length, checksum;
        // The length counts the data alone, 26 bytes, while the checksum covers the chunk type as
        // well as the data.
        appendBigEndian(length, std::uint32_t(tiff.size()));
        appendBigEndian(checksum, crc32(chunk));
        // After the signature and the header chunk.
        const ByteView whole(bytes);
        // 33 is the 8-byte signature plus the 25 bytes of the header chunk: 4 length, 4 type, 13
        // data and 4 checksum.
        return joined({whole.first(33), length, chunk, checksum, whole.subspan(33)});
    }
    // As stored, without the tag.
    Bytes jpegTurnedUntagged(int orientation) const { return save(turnedFor(orientation), "jpeg"); }

    // A TIFF block with one directory entry: the orientation tag.
    static Bytes tiffOrientation(int orientation) {
        // Low bytes come first, as the II mark announces, so tag 0x0112 is written 0x12, 0x01. The
        // 26 bytes are 8 of header, 2 of entry count, 12 for the entry and 4 zeros for no further
        // directory.
        return {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, std::uint8_t(orientation),
                0,   0,   0,  0, 0, 0, 0};
    }

    // A PNG file whose header claims another size; its data stays as it was.
    static Bytes withDeclaredSize(Bytes png, std::uint32_t width, std::uint32_t height) {
        // Bytes 12 to 28 are the header chunk's type and its 13 data bytes, exactly what its
        // checksum covers; the checksum follows at 29. The input must therefore hold at least 33
        // bytes.
        Bytes header(png.begin() + 12, png.begin() + 29);
        for (int i = 0; i < 4; ++i) {
            // Width follows the 4-byte type and height follows width, high byte first: 300 becomes
            // 0, 0, 1, 44.
            header[4 + i] = std::uint8_t(width >> (24 - 8 * i));
            header[8 + i] = std::uint8_t(height >> (24 - 8 * i));
        }
        // With the checksum made anew, a decoder gets as far as the claimed size instead of
        // rejecting a damaged header.
        Bytes checksum;
        appendBigEndian(checksum, crc32(header));
        std::copy(header.begin(), header.end(), png.begin() + 12);
        std::copy(checksum.begin(), checksum.end(), png.begin() + 29);
        return png;
    }

  private:
    static void appendBigEndian(Bytes& bytes, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(std::uint8_t(value >> shift));
    }
    // The CRC-32 that PNG uses, worked out bit by bit. Subtracting the low bit from 0 gives a mask
    // of all ones or all zeros, so the polynomial is mixed in only when that bit is set.
    static std::uint32_t crc32(const Bytes& bytes) {
        std::uint32_t crc = 0xffffffff;
        for (const auto byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }
    static Bytes joined(std::initializer_list<ByteView> parts) {
        Bytes bytes;
        for (const auto part : parts)
            for (const auto byte : part)
                bytes.push_back(byte);
        return bytes;
    }
    static Bytes exifSegment(int orientation) {
        const Bytes header{'E', 'x', 'i', 'f', 0, 0};
        const auto tiff = tiffOrientation(orientation);
        // The segment length includes its own two bytes but not the marker: 6 + 26 + 2 = 34,
        // stored as 0, 34.
        const auto length = header.size() + tiff.size() + 2;
        const Bytes marker{0xff, 0xe1, std::uint8_t(length >> 8), std::uint8_t(length)};
        return joined({marker, header, tiff});
    }

    // The caller owns the result. Alpha is dropped, not blended.
    GdkPixbuf* opaquePixbuf() const {
        const auto width = cairo_image_surface_get_width(surface);
        const auto height = cairo_image_surface_get_height(surface);
        const auto stride = cairo_image_surface_get_stride(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        auto* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
        auto* out = gdk_pixbuf_get_pixels(pixbuf);
        // Rows may be padded in either image, so each is stepped by its own stride: a row of 5 RGB
        // pixels takes 15 bytes but is stored in 16.
        const auto outStride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Cairo's native order on this machine: blue, green, red, alpha.
                const auto* in = data + y * stride + 4 * x;
                auto* pixel = out + y * outStride + 3 * x;
                pixel[0] = in[2];
                pixel[1] = in[1];
                pixel[2] = in[0];
            }
        return pixbuf;
    }
    // Turns the opposite way to what the tag tells a viewer to do, so that following the tag
    // restores the picture. Width and height swap: 300 by 100 is stored as 100 by 300. Any
    // orientation other than 6 is turned clockwise, which matches only the tag 8.
    GdkPixbuf* turnedFor(int orientation) const {
        auto* upright = opaquePixbuf();
        auto* turned = gdk_pixbuf_rotate_simple(upright, orientation == 6 ? GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE
                                                                          : GDK_PIXBUF_ROTATE_CLOCKWISE);
        g_object_unref(upright);
        return turned;
    }
    // Takes over the caller's reference to the pixbuf and drops it before the result is checked,
    // so a failed save does not leak it.
    static Bytes save(GdkPixbuf* pixbuf, const char* type) {
        gchar* buffer = nullptr;
        gsize length = 0;
        const auto saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, nullptr);
        g_object_unref(pixbuf);
        if (!saved) throw std::runtime_error("the picture could not be saved");
        Bytes bytes(buffer, buffer + length);
        g_free(buffer);
        return bytes;
    }

    cairo_surface_t* surface;
};

} // namespace quorin::testing
