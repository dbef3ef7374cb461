#pragma once
// What the page is told about the device's library.
#include <string>

namespace quorin {

struct LibraryDescription {
    // The stored kind; "device" when none is stored.
    std::string kind = "device";
    // Where the library is, as a person reads it; empty when none is stored.
    std::string displayPath;
    // The folder and its manifest are at hand.
    bool available = false;
    bool encrypted = false;
    // Encrypted, and its key is not at hand.
    bool locked = false;
    bool configured = false;
    bool operator==(const LibraryDescription&) const = default;
};

} // namespace quorin
