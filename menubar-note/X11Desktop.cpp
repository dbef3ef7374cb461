#include "menubar-note/X11Desktop.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cmath>
#include <memory>

namespace quorin::menunote {
namespace {

struct XFreed {
    void operator()(void* data) const { XFree(data); }
};

// The 32-bit items of a window's property (as longs, the way Xlib hands them out).
std::vector<unsigned long> cardinals(Display* display, ::Window window, const char* name, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format, &count,
                           &after, &data) != Success)
        return {};
    std::unique_ptr<unsigned char, XFreed> held(data);
    if (!data || format != 32 || actualType != type) return {};
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    return {items, items + count};
}

bool holds(const std::vector<unsigned long>& atoms, Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, False);
    return std::ranges::find(atoms, atom) != atoms.end();
}

// Swallows the errors of windows that went away while they were read.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

struct QuietErrors {
    explicit QuietErrors(Display* display) : display(display), before(XSetErrorHandler(ignoreErrors)) {}
    ~QuietErrors() {
        XSync(display, False);
        XSetErrorHandler(before);
    }
    Display* display;
    XErrorHandler before;
};

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long most = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / most);
}

} // namespace

std::vector<ClientWindow> clientWindows(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    QuietErrors quiet(display);
    std::vector<ClientWindow> windows;
    for (const unsigned long id : cardinals(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        const ::Window window = id;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) continue;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) continue;
        ClientWindow client;
        client.id = static_cast<std::uint32_t>(window);
        double left = 0, right = 0, top = 0, bottom = 0;
        if (const auto extents = cardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            extents.size() == 4) {
            left = double(extents[0]);
            right = double(extents[1]);
            top = double(extents[2]);
            bottom = double(extents[3]);
        }
        client.frame = ui::makeRect(x - left, y - top, attributes.width + left + right,
                                    attributes.height + top + bottom);
        const auto state = cardinals(display, window, "_NET_WM_STATE", XA_ATOM);
        client.shown = attributes.map_state == IsViewable && !holds(state, display, "_NET_WM_STATE_HIDDEN");
        const auto types = cardinals(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        client.normal = !holds(types, display, "_NET_WM_WINDOW_TYPE_DESKTOP") &&
                        !holds(types, display, "_NET_WM_WINDOW_TYPE_DOCK");
        if (const auto opacity = cardinals(display, window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
            !opacity.empty())
            client.opacity = double(opacity.front() & 0xffffffffUL) / 0xffffffffUL;
        windows.push_back(client);
    }
    return windows;
}

std::optional<Pixels> screenPixels(Display* display, const ui::Rect& area) {
    const int x = int(std::lround(area.minX()));
    const int y = int(std::lround(area.minY()));
    const int width = int(std::lround(area.width()));
    const int height = int(std::lround(area.height()));
    if (width <= 0 || height <= 0 || width > largestDecodedSide || height > largestDecodedSide)
        return std::nullopt;
    QuietErrors quiet(display);
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroy)> image(XGetImage(display, DefaultRootWindow(display), x, y,
                                                               unsigned(width), unsigned(height), AllPlanes,
                                                               ZPixmap),
                                                     destroy);
    if (!image) return std::nullopt;
    Pixels pixels{width, height, {}};
    pixels.rgba.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image.get(), column, row);
            pixels.rgba.insert(pixels.rgba.end(),
                               {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                channel(pixel, image->blue_mask), 255});
        }
    return pixels;
}

std::optional<ui::Point> pointerPosition(Display* display) {
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return std::nullopt;
    return ui::Point{double(rootX), double(rootY)};
}

} // namespace quorin::menunote
