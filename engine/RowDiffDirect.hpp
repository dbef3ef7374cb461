/*
 * Fills an existing RowDiff from JSON text without building a tree first. The record reader
 * matches each key to its index in the key table and calls back with that index, and the switch
 * sends the member to its field. Once the record is finished, optional fields that were not seen
 * are cleared.
 */
#pragma once
// A list change read straight from JSON text, by the same rules as RowDiff's tree decoder.
#include "engine/RowDiff.hpp"
#include "engine/contract/DirectCoding.hpp"

#include <cstddef>
#include <string_view>

namespace quorin::contract {

// Read into the diff in place: a member the text leaves out is reset.
template <EngineRow Row> struct DirectCoding<RowDiff<Row>> : ReadFromTarget<RowDiff<Row>> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         RowDiff<Row>& diff) {
        // The position in this table is the field's number everywhere below: required, states and
        // the switch must keep the same order. For example "order" is entry 4, so it is not
        // required, uses states[4] and is read by case 4.
        static constexpr std::string_view keys[] = {"reset", "total",  "complete", "start",
                                                    "order", "upsert", "remove"};
        static constexpr bool required[] = {false, true, true, true, false, false, false};
        direct::FieldState states[7];
        static constexpr auto after = direct::sortedSuccessors(keys);
        direct::RecordReader in(path, keys, required, states, 7, after.data());
        in.read(value, type, depth,
                [&](std::size_t field, direct::Value& member, const Path& at, std::size_t inner) {
                    switch (field) {
                    case 0:
                        return direct::field(member, at, inner, diff.reset, states[0]);
                    case 1:
                        return direct::field(member, at, inner, diff.total, states[1]);
                    case 2:
                        return direct::field(member, at, inner, diff.complete, states[2]);
                    case 3:
                        return direct::field(member, at, inner, diff.start, states[3]);
                    case 4:
                        return direct::field(member, at, inner, diff.order, states[4]);
                    case 5:
                        return direct::field(member, at, inner, diff.upsert, states[5]);
                    }
                    // Field 6, "remove", is the one index without a case.
                    direct::field(member, at, inner, diff.remove, states[6]);
                });
        in.finish();
        // The target may still hold values from an earlier read, so without these resets an old
        // order or upsert would appear to belong to the new change. Fields 1 to 3 are marked
        // required and are not cleared here.
        if (!states[0].seen) diff.reset.reset();
        if (!states[4].seen) diff.order.reset();
        if (!states[5].seen) diff.upsert.reset();
        if (!states[6].seen) diff.remove.reset();
    }
};

} // namespace quorin::contract
