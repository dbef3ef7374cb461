/*
 * Loads the note panel's settings from the defaults store and writes each one back when it
 * changes. Construction reads all values first and then attaches the save handlers. A stored value
 * of the wrong type or shape is passed over, which leaves that setting at its default.
 * Destinations are kept as JSON text, drafts as a JSON object, and the size and format names come
 * from tables used for lookup in both directions.
 */
#include "menubar-note/MenuBarNoteSettings.hpp"

#include "menubar-note/NoteDestinations.hpp"

#include <stdexcept>

namespace quorin::menunote {
namespace {

using json::Json;

struct SizeNames {
    PanelSize size;
    std::string_view name;
    std::string_view title;
    PanelExtent extent;
};

// Rows must follow the order of the enum's values, as `sizeRow` uses the value as an index.
constexpr std::array<SizeNames, 4> sizeTable{{
    {PanelSize::small, "small", "Small", {400, 260}},
    {PanelSize::medium, "medium", "Medium", {440, 320}},
    {PanelSize::large, "large", "Large", {540, 440}},
    {PanelSize::gigantic, "gigantic", "Extra large", {680, 600}},
}};

const SizeNames& sizeRow(PanelSize size) {
    return sizeTable[static_cast<std::size_t>(size)];
}

// Indexed by the enum's value, and the reverse lookup casts the index back, so a reordering here
// changes both directions.
constexpr std::array<std::string_view, 3> formatNames{"automatic", "png", "jpeg"};

// Gives 0 for a missing value or one that is not a number, which the size check in `load` treats
// as not stored.
double storedNumber(Defaults& store, std::string_view key) {
    const auto value = store.value(std::string(key));
    return value && value->is_number() ? value->get<double>() : 0;
}

bool storedFlag(Defaults& store, std::string_view key) {
    const auto value = store.value(std::string(key));
    return value && value->is_boolean() && value->get<bool>();
}

// A JSON text kept as the stored data, as the settings store has no bytes of its own.
std::optional<Json> storedDocument(Defaults& store, std::string_view key) {
    const auto value = store.value(std::string(key));
    if (!value || !value->is_string()) return std::nullopt;
    // Parses without exceptions: broken text comes back as a discarded value and is handled like a
    // missing one.
    auto parsed = Json::parse(value->get<std::string>(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

void storeDocument(Defaults& store, std::string_view key, const Json& document) {
    store.set(std::string(key), document.dump());
}

} // namespace

std::string_view panelSizeName(PanelSize size) {
    return sizeRow(size).name;
}

std::optional<PanelSize> panelSizeNamed(std::string_view name) {
    for (const auto& row : sizeTable)
        if (row.name == name) return row.size;
    return std::nullopt;
}

PanelExtent panelSizeExtent(PanelSize size) {
    return sizeRow(size).extent;
}

std::string_view panelSizeTitle(PanelSize size) {
    return sizeRow(size).title;
}

std::string_view screenshotFormatName(ScreenshotFormat format) {
    return formatNames[static_cast<std::size_t>(format)];
}

std::optional<ScreenshotFormat> screenshotFormatNamed(std::string_view name) {
    for (std::size_t index = 0; index < formatNames.size(); ++index)
        if (formatNames[index] == name) return static_cast<ScreenshotFormat>(index);
    return std::nullopt;
}

// The order matters: while values load there are no save handlers yet, so nothing read is written
// back. The handlers capture `this`, so the object must stay at its address for as long as they
// can run.
MenuBarNoteSettings::MenuBarNoteSettings(Defaults& store) : store(store) {
    load();
    connectSaving();
}

void MenuBarNoteSettings::load() {
    // Loaded only when a boolean is stored, so the setting's own default survives a missing key.
    // The pinned and detached flags below become false instead.
    if (const auto sound = store.value(std::string(soundKey)); sound && sound->is_boolean())
        screenshotSound.load(sound->get<bool>());

    const auto width = storedNumber(store, widthKey);
    const auto height = storedNumber(store, heightKey);
    // Both sides must be positive, so a stored 500 by 0 is ignored as a whole. After that each
    // side is raised to its minimum separately.
    if (width > 0 && height > 0)
        panelSize.load({std::max(width, smallestPanel.width), std::max(height, smallestPanel.height)});

    isPinned.load(storedFlag(store, pinnedKey));
    isDetached.load(storedFlag(store, detachedKey));

    if (const auto stored = store.value(std::string(draftsKey)); stored && stored->is_object()) {
        std::map<std::string, std::string> texts;
        bool allTexts = true;
        // One entry that is not text discards the whole set, so drafts are never loaded in part.
        for (const auto& [place, text] : stored->items()) {
            if (!text.is_string()) {
                allTexts = false;
                break;
            }
            texts[place] = text.get<std::string>();
        }
        if (allTexts) drafts.load(std::move(texts));
    }

    // Accepts exactly two numbers, x then y, as the save handler writes them.
    if (const auto stored = store.value(std::string(originKey));
        stored && stored->is_array() && stored->size() == 2 && (*stored)[0].is_number() &&
        (*stored)[1].is_number())
        pinnedOrigin.load(PanelPoint{(*stored)[0].get<double>(), (*stored)[1].get<double>()});

    if (const auto document = storedDocument(store, destinationKey)) {
        try {
            // Filled in a local map first, so an exception at one entry leaves the setting
            // untouched and not half loaded.
            DestinationsByPlace chosen;
            for (const auto& [place, destination] : document->items())
                chosen[place] = destinationFromJson(destination);
            destinations.load(std::move(chosen));
        } catch (const std::invalid_argument&) {
        }
    }

    if (const auto document = storedDocument(store, recentKey)) {
        try {
            RecentByPlace recent;
            for (const auto& [place, list] : document->items()) {
                // Joins the path of a malformed destination: the catch below drops the whole
                // document.
                if (!list.is_array()) throw std::invalid_argument("a recent list is not a list");
                auto& entries = recent[place];
                for (const auto& destination : list)
                    entries.push_back(destinationFromJson(destination));
            }
            recentDestinations.load(std::move(recent));
        } catch (const std::invalid_argument&) {
        }
    }
}

void MenuBarNoteSettings::connectSaving() {
    screenshotSound.save = [this](bool on) { store.set(std::string(soundKey), on); };
    // Width and height are separate keys, and `load` needs both of them to restore a size.
    panelSize.save = [this](const PanelExtent& size) {
        store.set(std::string(widthKey), size.width);
        store.set(std::string(heightKey), size.height);
    };
    isPinned.save = [this](bool on) { store.set(std::string(pinnedKey), on); };
    isDetached.save = [this](bool on) { store.set(std::string(detachedKey), on); };
    drafts.save = [this](const std::map<std::string, std::string>& texts) {
        store.set(std::string(draftsKey), Json(texts));
    };
    // No origin removes the key, so the next load finds nothing and leaves the origin unset.
    pinnedOrigin.save = [this](const std::optional<PanelPoint>& origin) {
        if (origin)
            store.set(std::string(originKey), Json::array({origin->x, origin->y}));
        else
            store.remove(std::string(originKey));
    };
    destinations.save = [this](const DestinationsByPlace& chosen) {
        // Starts as an object so that an empty map is stored as "{}". A default value would be
        // written as "null", which `storedDocument` rejects.
        Json document = Json::object();
        for (const auto& [place, destination] : chosen)
            document[place] = destinationJson(destination);
        storeDocument(store, destinationKey, document);
    };
    recentDestinations.save = [this](const RecentByPlace& recent) {
        Json document = Json::object();
        for (const auto& [place, list] : recent) {
            // The array is created even for a place without entries. A null there would make
            // `load` reject the recent lists of every place.
            auto& entries = document[place] = Json::array();
            for (const auto& destination : list)
                entries.push_back(destinationJson(destination));
        }
        storeDocument(store, recentKey, document);
    };
}

} // namespace quorin::menunote
