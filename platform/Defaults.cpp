#include "platform/Defaults.hpp"

#include "platform/Files.hpp"
#include "platform/JsonForm.hpp"
#include "platform/Unicode.hpp"

#include <system_error>

namespace quorin {

Defaults::Defaults(std::filesystem::path file) : path(std::move(file)) {}

json::Json& Defaults::values() {
    if (!loaded) {
        loaded = json::Json::object();
        try {
            auto read = json::parse(files::readAll(path));
            if (read.is_object()) loaded = std::move(read);
        } catch (const std::exception&) {
            // Unreadable settings count as none.
        }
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
