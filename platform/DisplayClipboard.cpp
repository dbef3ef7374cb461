/*
 * Moves text, HTML and one picture between ClipboardContents and the GDK clipboard. A read notes
 * which kinds are offered, then awaits them one after another: each opens a stream and loops
 * through onChunk and readChunk until the stream ends, fails or passes the limit. One Reading
 * object carries the state of that loop and changes hands at each callback. A kind that fails is
 * left out without stopping the others. A write bundles one provider per kind into a union and
 * sets it in a single call.
 */
#include "platform/DisplayClipboard.hpp"

#include "platform/Awaitables.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace quorin {
namespace {

constexpr const char* textType = "text/plain;charset=utf-8";
constexpr const char* htmlType = "text/html";
constexpr const char* pngType = "image/png";
constexpr const char* tiffType = "image/tiff";
// A TIFF picture is often larger than its PNG: it may be read up to this many times the limit.
constexpr std::size_t tiffAllowance = 4;
constexpr gsize chunkBytes = 65536;

GdkClipboard* displayClipboard() {
    GdkDisplay* display = gdk_display_get_default();
    return display ? gdk_display_get_clipboard(display) : nullptr;
}

using BytesReply = ReplyOnce<std::optional<Bytes>>;

// One kind read from the clipboard's stream, chunk by chunk, given up past its limit.
struct Reading {
    Reading(BytesReply reply, std::size_t most) : reply(std::move(reply)), most(most) {}
    ~Reading() {
        if (stream) g_object_unref(stream);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    BytesReply reply;
    std::size_t most;
    Bytes bytes;
    GInputStream* stream = nullptr;
};

void readChunk(std::unique_ptr<Reading> reading);

void onChunk(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes back the ownership that readChunk released into the callback data, so each early
    // return below also frees the Reading and its stream.
    std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
    if (!chunk) return reading->reply(std::nullopt);
    gsize size = 0;
    const auto* start = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
    // An empty chunk is the end of the stream, while a null one above is a failed read.
    if (size == 0) {
        g_bytes_unref(chunk);
        return reading->reply(std::move(reading->bytes));
    }
    reading->bytes.insert(reading->bytes.end(), start, start + size);
    g_bytes_unref(chunk);
    // Checked after the chunk is added, so memory may pass the limit by up to one chunk. With a
    // limit of 100000, chunks of 65536 and 34464 bytes are accepted; one byte more gives nothing.
    if (reading->bytes.size() > reading->most) return reading->reply(std::nullopt);
    readChunk(std::move(reading));
}

void readChunk(std::unique_ptr<Reading> reading) {
    // Fetched before the call, because the order in which arguments are evaluated is not fixed and
    // release() leaves the pointer null.
    GInputStream* stream = reading->stream;
    g_input_stream_read_bytes_async(stream, chunkBytes, G_PRIORITY_DEFAULT, nullptr, onChunk,
                                    reading.release());
}

void onOpened(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
    reading->stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
    if (!reading->stream) return reading->reply(std::nullopt);
    readChunk(std::move(reading));
}

Task<std::optional<Bytes>> readKind(RunLoop& loop, GdkClipboard* clipboard, const char* type,
                                    std::size_t most) {
    auto start = [clipboard, type, most](BytesReply reply) {
        const char* types[] = {type, nullptr};
        gdk_clipboard_read_async(clipboard, types, G_PRIORITY_DEFAULT, nullptr, onOpened,
                                 new Reading(std::move(reply), most));
    };
    co_return co_await awaitReply<std::optional<Bytes>>(loop, start);
}

std::optional<std::string> utf8Text(std::optional<Bytes> bytes) {
    if (!bytes) return std::nullopt;
    auto text = toString(*bytes);
    // With an explicit length GLib also refuses NUL bytes inside the text, so such text counts as
    // absent.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
    return text;
}

GdkTexture* pictureOf(ByteView bytes) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GdkTexture* texture = gdk_texture_new_from_bytes(data, nullptr);
    g_bytes_unref(data);
    return texture;
}

std::optional<Bytes> pngOf(GdkTexture* texture) {
    GBytes* png = gdk_texture_save_to_png_bytes(texture);
    gsize size = 0;
    const auto* start = static_cast<const std::uint8_t*>(g_bytes_get_data(png, &size));
    Bytes made(start, start + size);
    g_bytes_unref(png);
    return made;
}

bool isPng(ByteView bytes) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof signature &&
           std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

// The picture as PNG: PNG bytes as they are, another readable picture converted; none for bytes
// that are no picture.
std::optional<Bytes> asPng(ByteView bytes) {
    // Decoding comes first even for PNG, so bytes that merely start with the signature but can't
    // be loaded are refused.
    GdkTexture* texture = pictureOf(bytes);
    if (!texture) return std::nullopt;
    auto png = isPng(bytes) ? Bytes(bytes.begin(), bytes.end()) : pngOf(texture);
    g_object_unref(texture);
    return png;
}

GdkContentProvider* bytesProvider(const char* type, ByteView bytes) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(type, data);
    g_bytes_unref(data);
    return provider;
}

} // namespace

Task<ClipboardContents> DisplayClipboard::read(std::size_t mostBytes) {
    ClipboardContents contents;
    GdkClipboard* clipboard = displayClipboard();
    if (!clipboard) co_return contents;
    // The types as offered: a type GDK could convert to would only serve GTK's own readers.
    GdkContentFormats* formats = gdk_clipboard_get_formats(clipboard);
    // These answers are taken before the first co_await: the formats belong to the clipboard,
    // whose content may change while a read is waiting.
    const bool text = gdk_content_formats_contain_mime_type(formats, textType);
    const bool html = gdk_content_formats_contain_mime_type(formats, htmlType);
    const bool png = gdk_content_formats_contain_mime_type(formats, pngType);
    const bool tiff = gdk_content_formats_contain_mime_type(formats, tiffType);
    if (text) contents.text = utf8Text(co_await readKind(loop, clipboard, textType, mostBytes));
    if (html) contents.html = utf8Text(co_await readKind(loop, clipboard, htmlType, mostBytes));
    // PNG wins when both are offered; a PNG that fails or is too large does not fall back to TIFF.
    if (png) {
        contents.image = co_await readKind(loop, clipboard, pngType, mostBytes);
    } else if (tiff) {
        const auto read = co_await readKind(loop, clipboard, tiffType, mostBytes * tiffAllowance);
        if (GdkTexture* texture = read ? pictureOf(*read) : nullptr) {
            contents.image = pngOf(texture);
            g_object_unref(texture);
            // The larger allowance is for the TIFF bytes only. With a limit of 10 MB, up to 40 MB
            // of TIFF is accepted, but the PNG made from it must still fit in 10 MB.
            if (contents.image->size() > mostBytes) contents.image.reset();
        }
    }
    co_return contents;
}

void DisplayClipboard::write(const ClipboardContents& contents) {
    replace(contents);
}

void DisplayClipboard::replace(const ClipboardContents& contents) {
    GdkClipboard* clipboard = displayClipboard();
    if (!clipboard) return;
    std::vector<GdkContentProvider*> providers;
    if (contents.text) providers.push_back(bytesProvider(textType, asBytes(*contents.text)));
    if (contents.html) providers.push_back(bytesProvider(htmlType, asBytes(*contents.html)));
    if (contents.image)
        if (const auto png = asPng(*contents.image)) providers.push_back(bytesProvider(pngType, *png));
    // Reached also when the only content is an image that can't be decoded; the clipboard is then
    // cleared rather than left with its old content.
    if (providers.empty()) {
        gdk_clipboard_set_content(clipboard, nullptr);
        return;
    }
    // The union takes over the references to the providers, and the clipboard takes its own to the
    // union, so only the union is released here.
    GdkContentProvider* all = gdk_content_provider_new_union(providers.data(), providers.size());
    gdk_clipboard_set_content(clipboard, all);
    g_object_unref(all);
}

} // namespace quorin
