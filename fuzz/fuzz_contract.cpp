// Arbitrary bytes as a pushed event item and as a record type of the catalog: decoding either
// fails with a DecodeError or gives a value whose JSON text decodes to an equal value. The first
// two bytes choose the record type, so that every type is reached; the rest is the JSON text.
#include "engine/contract/ContractCatalog.hpp"
#include "fuzz/FuzzCheck.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <typeindex>
#include <vector>

using namespace quorin::contract;
using quorin::fuzz::check;

namespace {

// Each record type of the catalog once, whichever tables name it, in the order of their names.
const std::vector<const RecordType*>& catalogTypes() {
    static const std::vector<const RecordType*> types = [] {
        std::vector<const RecordType*> out;
        std::set<std::type_index> seen;
        for (const auto* table :
             {&EngineCatalog::viewArgs(), &EngineCatalog::viewValues(), &EngineCatalog::listArgs(),
              &EngineCatalog::listRows(), &EngineCatalog::commandArgs(), &EngineCatalog::commandResults(),
              &EngineCatalog::editorArgs(), &EngineCatalog::editorResults(), &EngineCatalog::events()})
            for (const auto& [name, type] : *table)
                if (seen.insert(type.type).second) out.push_back(&type);
        std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
        return out;
    }();
    return types;
}

void roundTrip(const RecordType& type, const Json& json) {
    std::any value;
    try {
        value = type.decode(json);
    } catch (const DecodeError&) {
        return;
    }
    auto again = type.decode(parseJSON(dumpJSON(type.encode(value))));
    check(type.equals(value, again));
    check(type.hash(value) == type.hash(again));
}

void decodeEventItem(const Json& item) {
    if (!item.is_object()) return;
    auto name = item.find("name");
    if (name == item.end() || !name->is_string()) return;
    auto data = item.find("data");
    try {
        const auto& text = name->get_ref<const std::string&>();
        auto event = EngineEvent::decode(text, data == item.end() ? nullptr : &*data);
        if (event.kind() == EngineEvent::Case::unknown)
            check(event.name() == text);
        else
            check(fromRawValue<EventName>(text) && rawValue(*fromRawValue<EventName>(text)) == event.name());
    } catch (const DecodeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json json;
    try {
        json = parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const DecodeError&) {
        return 0;
    }
    decodeEventItem(json);
    for (const auto* type : catalogTypes())
        roundTrip(*type, json);
    return 0;
}
