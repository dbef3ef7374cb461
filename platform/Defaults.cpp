#include "platform/Defaults.hpp"

#include "platform/Files.hpp"
#include "platform/JsonForm.hpp"
#include "platform/Unicode.hpp"

#include <system_error>

namespace quorin {

Defaults::Defaults(std::filesystem::path file) : path(std::move(file)) {}

namespace {

// Renames a file that holds no settings to the first free "<name>.damaged", "<name>.damaged-2",
// ..., so that the next write cannot replace what it held.
void keepAside(const std::filesystem::path& path) {
    try {
        for (int n = 1; n < 1000; ++n) {
            auto aside = path;
            aside += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
            if (files::renameUnlessTaken(path, aside)) return;
            if (!std::filesystem::exists(path)) return;
        }
    } catch (const std::exception&) {
        // The file stays where it is; the settings still read as none.
    }
}

} // namespace

json::Json& Defaults::values() {
    if (!loaded) {
        loaded = json::Json::object();
        Bytes bytes;
        try {
            bytes = files::readAll(path);
        } catch (const std::exception&) {
            // A missing or unreadable file counts as no settings.
            return *loaded;
        }
        try {
            auto read = json::parse(bytes);
            if (read.is_object()) {
                loaded = std::move(read);
                return *loaded;
            }
        } catch (const std::exception&) {
        }
        keepAside(path);
    }
    return *loaded;
}

bool Defaults::save() {
    try {
        files::createFolders(path.parent_path());
        files::writeAtomic(path, asBytes(loaded->dump(2)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<json::Json> Defaults::value(const std::string& key) {
    std::lock_guard lock(mutex);
    auto& all = values();
    auto found = all.find(key);
    if (found == all.end()) return std::nullopt;
    return *found;
}

bool Defaults::set(const std::string& key, json::Json value) {
    if (!json::hasJsonForm(value) || !unicode::isValidUtf8(key)) return false;
    std::lock_guard lock(mutex);
    values()[key] = std::move(value);
    return save();
}

bool Defaults::remove(const std::string& key) {
    std::lock_guard lock(mutex);
    if (values().erase(key) == 0) return true;
    return save();
}

std::vector<std::string> Defaults::keys() {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (const auto& item : values().items())
        out.push_back(item.key());
    return out;
}

} // namespace quorin
