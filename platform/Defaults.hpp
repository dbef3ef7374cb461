#pragma once
// A suite of the program's own settings: JSON values by key, kept as one JSON object in a
// file that every change rewrites atomically. Safe to use from any thread.
#include "platform/Json.hpp"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class Defaults {
  public:
    // The file is read at the first question. A missing file, or one that is not a JSON
    // object, reads as an empty suite; the latter is first renamed to "<name>.damaged" (or
    // "<name>.damaged-2", ...), so that no write replaces it.
    explicit Defaults(std::filesystem::path file);
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    const std::filesystem::path& file() const { return path; }

    std::optional<json::Json> value(const std::string& key);
    // False for a key or value with no JSON form (nothing is kept), or when the file could
    // not be written (the value is kept for this process anyway).
    bool set(const std::string& key, json::Json value);
    bool remove(const std::string& key);
    std::vector<std::string> keys();

  private:
    json::Json& values();
    bool save();

    std::filesystem::path path;
    std::mutex mutex;
    std::optional<json::Json> loaded;
};

} // namespace quorin
