// Arbitrary bytes as a pushed event item and as every record type of the catalog: decoding
// either fails with a DecodeError or gives a value whose JSON text decodes to an equal value,
// and the decoder that reads the text straight into the record agrees with the tree decoder:
// the same value, or the same error path and reason.
#include "engine/contract/ContractCatalog.hpp"
#include "fuzz/FuzzCheck.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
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

// The tree decoder's value or error against the direct decoder's, on the same text.
void agree(const RecordType& type, std::string_view text, const Json* tree) {
    std::any treeValue, directValue;
    std::string treeError, directError;
    try {
        if (!tree) throw DecodeError("", "not valid JSON");
        treeValue = type.decode(*tree);
    } catch (const DecodeError& error) {
        treeError = error.path + ": " + error.reason;
    }
    try {
        directValue = type.decodeText(text);
    } catch (const DecodeError& error) {
        directError = error.path + ": " + error.reason;
    }
    check(treeError == directError);
    if (treeError.empty()) check(dumpJSON(type.encode(treeValue)) == dumpJSON(type.encode(directValue)));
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
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Json json;
    try {
        json = parseJSON(text);
    } catch (const DecodeError&) {
        for (const auto* type : catalogTypes())
            agree(*type, text, nullptr);
        return 0;
    }
    decodeEventItem(json);
    for (const auto* type : catalogTypes()) {
        roundTrip(*type, json);
        agree(*type, text, &json);
    }
    return 0;
}
