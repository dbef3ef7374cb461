/*
 * Carries one change to a windowed list of rows and gives it a JSON form. Four parts of the change
 * may be absent, while total, complete and start are always present. The Coding specialization
 * reads and writes the same seven keys, so a field added to the struct also needs a line in decode
 * and one in encode.
 */
#pragma once
// One change to a windowed list, over any row type; for note rows it codes exactly as the
// contract's ListDiff.
#include "engine/contract/CatalogEntries.hpp"
#include "engine/contract/Coding.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

template <contract::EngineRow Row> struct RowDiff {
    std::optional<bool> reset;
    std::int64_t total = 0;
    bool complete = false;
    std::int64_t start = 0;
    // An absent list and an empty one are different values: the defaulted comparison treats an
    // unset order and an order with no ids as unequal. The same holds for upsert and remove.
    std::optional<std::vector<std::string>> order;
    std::optional<std::map<std::string, Row>> upsert;
    std::optional<std::vector<std::string>> remove;

    friend bool operator==(const RowDiff&, const RowDiff&) = default;
};

} // namespace quorin

namespace quorin::contract {

template <EngineRow Row> struct Coding<RowDiff<Row>> {
    static RowDiff<Row> decode(const Json& json, const Path& path) {
        // Anything but an object is refused here, so the reader below can look up members by key.
        if (!json.is_object()) throwWrongType(path, "an object");
        ObjectReader reader(json, path);
        RowDiff<Row> diff;
        diff.reset = reader.optional<bool>("reset");
        diff.total = reader.required<std::int64_t>("total");
        diff.complete = reader.required<bool>("complete");
        diff.start = reader.required<std::int64_t>("start");
        diff.order = reader.optional<std::vector<std::string>>("order");
        diff.upsert = reader.optional<std::map<std::string, Row>>("upsert");
        diff.remove = reader.optional<std::vector<std::string>>("remove");
        return diff;
    }
    static Json encode(const RowDiff<Row>& diff, const Path& path) {
        ObjectWriter writer(path);
        writer.optionalOmitted("reset", diff.reset);
        writer.required("total", diff.total);
        writer.required("complete", diff.complete);
        writer.required("start", diff.start);
        writer.optionalOmitted("order", diff.order);
        writer.optionalOmitted("upsert", diff.upsert);
        writer.optionalOmitted("remove", diff.remove);
        return writer.take();
    }
};

} // namespace quorin::contract
