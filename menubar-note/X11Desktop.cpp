/*
 * Reads an X11 display: its managed windows with their geometry and state, the pixels of a screen
 * area or of one window, and the pointer's position. clientWindows() reads properties through
 * cardinals() and yields ids that windowPixels() accepts; that function climbs from the id to the
 * top-level frame and copies the pixmap kept for it. Both pixel readers end in pixelsOf(), which
 * decodes by the image's colour masks. Windows can vanish between two requests, so the functions
 * that read windows or pixels hold a QuietErrors and treat a failed call as a missing result.
 */
#include "menubar-note/X11Desktop.hpp"
#include "platform/X11Pointer.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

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
    // The length counts 32-bit units, so at most 65536 items are read.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format, &count,
                           &after, &data) != Success)
        return {};
    // Takes ownership before the checks, so the data is freed on a mismatch too. A property that
    // is not set comes back with format 0 and gives an empty list.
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

// Xlib has one error handler for the whole program, so it is replaced only for this object's
// lifetime and the earlier one is put back.
struct QuietErrors {
    explicit QuietErrors(Display* display) : display(display), before(XSetErrorHandler(ignoreErrors)) {}
    ~QuietErrors() {
        // Errors arrive later than the requests that caused them. Without this round trip, one
        // could reach the restored handler, and Xlib's default handler ends the program.
        XSync(display, False);
        XSetErrorHandler(before);
    }
    Display* display;
    XErrorHandler before;
};

// The window holding the client among the root's children: its frame, where it has one.
::Window topLevelOf(Display* display, ::Window window) {
    const ::Window root = DefaultRootWindow(display);
    for (;;) {
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        // For a client inside a frame inside the root, the first pass moves up to the frame and
        // the second returns it. An unframed client is returned at once, and a failed query gives
        // 0.
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    // Scales a field of any width to 0 to 255. With mask 0xf800 the shift is 11 and the largest
    // value 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    const int shift = std::countr_zero(mask);
    const unsigned long most = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / most);
}

// The image's pixels as straight RGBA; alpha from the bits no colour uses, when asked.
Pixels pixelsOf(XImage* image, bool withAlpha) {
    Pixels pixels{image->width, image->height, {}};
    pixels.rgba.reserve(std::size_t(image->width) * std::size_t(image->height) * 4);
    const unsigned long colours = image->red_mask | image->green_mask | image->blue_mask;
    // With colour masks covering the low 24 bits, this leaves 0xff000000. At other depths the mask
    // is 0 and each pixel counts as opaque.
    const unsigned long alphaMask = withAlpha && image->depth == 32 ? 0xffffffffUL & ~colours : 0;
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const std::uint8_t alpha = alphaMask ? channel(pixel, alphaMask) : 255;
            // Undoes premultiplied alpha: a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127.
            // The cap holds values whose colour exceeds their alpha, and alpha 0 avoids the
            // division and gives black.
            const auto straight = [alpha](std::uint8_t value) {
                return alpha ? static_cast<std::uint8_t>(std::min(255, value * 255 / alpha))
                             : std::uint8_t(0);
            };
            pixels.rgba.insert(pixels.rgba.end(), {straight(channel(pixel, image->red_mask)),
                                                   straight(channel(pixel, image->green_mask)),
                                                   straight(channel(pixel, image->blue_mask)), alpha});
        }
    return pixels;
}

using ImageHandle = std::unique_ptr<XImage, int (*)(XImage*)>;

// XDestroyImage is a macro in Xlib, so the handle needs a real function as its deleter.
int destroyImage(XImage* image) {
    return XDestroyImage(image);
}

} // namespace

std::vector<ClientWindow> clientWindows(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    QuietErrors quiet(display);
    std::vector<ClientWindow> windows;
    // The window manager keeps this list bottom to top, the order windowTargets() expects. A
    // window that went away since is skipped by the checks below.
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
        // The extents come as left, right, top, bottom. A client at (100, 130) of 800 by 600 with
        // extents 1, 1, 30, 1 gets a frame at (99, 100) of 802 by 631; without exactly four values
        // the client area alone is used.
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
        // A window that states no type holds neither atom and so counts as normal.
        client.normal = !holds(types, display, "_NET_WM_WINDOW_TYPE_DESKTOP") &&
                        !holds(types, display, "_NET_WM_WINDOW_TYPE_DOCK");
        // A long may be wider than 32 bits, so the mask keeps just the property's own bits.
        // 0x7fffffff gives about 0.5; an unset property leaves the opacity empty.
        if (const auto opacity = cardinals(display, window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
            !opacity.empty())
            client.opacity = double(opacity.front() & 0xffffffffUL) / 0xffffffffUL;
        windows.push_back(client);
    }
    return windows;
}

std::optional<Pixels> windowPixels(Display* display, std::uint32_t client) {
    int event = 0;
    int error = 0;
    if (!XCompositeQueryExtension(display, &event, &error)) return std::nullopt;
    // Naming a window's pixmap came with version 0.2, which the client must ask for.
    int major = 0;
    int minor = 2;
    if (!XCompositeQueryVersion(display, &major, &minor) || (major == 0 && minor < 2)) return std::nullopt;
    const std::string manager = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    // A compositing manager owns the selection named after its screen, such as _NET_WM_CM_S0. No
    // owner means no manager is running.
    if (XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) == 0) return std::nullopt;
    QuietErrors quiet(display);
    const ::Window frame = topLevelOf(display, client);
    XWindowAttributes attributes{};
    if (!frame || !XGetWindowAttributes(display, frame, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    if (attributes.width > largestDecodedSide || attributes.height > largestDecodedSide) return std::nullopt;
    // Xlib hands out the pixmap's id before the server has answered, so a failed naming shows as a
    // null image from XGetImage rather than as a zero id.
    const Pixmap pixmap = XCompositeNameWindowPixmap(display, frame);
    XSync(display, False);
    if (!pixmap) return std::nullopt;
    ImageHandle image(XGetImage(display, pixmap, 0, 0, unsigned(attributes.width),
                                unsigned(attributes.height), AllPlanes, ZPixmap),
                      destroyImage);
    // The name is this client's own reference to the pixmap. It is freed before the image is
    // checked, so the failing path releases it as well.
    XFreePixmap(display, pixmap);
    if (!image) return std::nullopt;
    // A pixmap has no visual of its own: the colours are laid out as the window's.
    image->red_mask = attributes.visual->red_mask;
    image->green_mask = attributes.visual->green_mask;
    image->blue_mask = attributes.visual->blue_mask;
    return pixelsOf(image.get(), true);
}

std::optional<Pixels> screenPixels(Display* display, const ui::Rect& area) {
    const int x = int(std::lround(area.minX()));
    const int y = int(std::lround(area.minY()));
    const int width = int(std::lround(area.width()));
    const int height = int(std::lround(area.height()));
    // Checked after rounding: a width of 0.4 becomes 0 and gives no picture.
    if (width <= 0 || height <= 0 || width > largestDecodedSide || height > largestDecodedSide)
        return std::nullopt;
    QuietErrors quiet(display);
    ImageHandle image(XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                                AllPlanes, ZPixmap),
                      destroyImage);
    if (!image) return std::nullopt;
    // Screen pixels are taken as opaque, so spare bits in a 32-bit image are not read as alpha.
    return pixelsOf(image.get(), false);
}

std::optional<ui::Point> pointerPosition(Display* display) {
    const auto at = rootPointer(display);
    if (!at) return std::nullopt;
    return ui::Point{double(at->x), double(at->y)};
}

} // namespace quorin::menunote
