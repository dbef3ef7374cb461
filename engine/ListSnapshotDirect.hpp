/*
 * Fills a ListSnapshot while the JSON text is being read, without building a Json tree first. The
 * record reader hands each member to a callback with its index, and that index picks the snapshot
 * field and the state slot to fill.
 */
#pragma once
// A list's launch snapshot read straight from JSON text, by the same rules as its tree decoder.
#include "engine/ListState.hpp"
#include "engine/contract/DirectCoding.hpp"

#include <cstddef>
#include <string_view>

namespace quorin::contract {

template <EngineRow Row> struct DirectCoding<ListSnapshot<Row>> : ReadFromTarget<ListSnapshot<Row>> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         ListSnapshot<Row>& snapshot) {
        // The position here is the field index used below, so keys, required, states and the case
        // numbers must change together.
        static constexpr std::string_view keys[] = {"total", "complete", "rows"};
        static constexpr bool required[] = {true, true, true};
        direct::FieldState states[3];
        static constexpr auto after = direct::sortedSuccessors(keys);
        direct::RecordReader in(path, keys, required, states, 3, after.data());
        in.read(value, type, depth,
                [&](std::size_t field, direct::Value& member, const Path& at, std::size_t inner) {
                    switch (field) {
                    case 0:
                        return direct::field(member, at, inner, snapshot.total, states[0]);
                    case 1:
                        return direct::field(member, at, inner, snapshot.complete, states[1]);
                    }
                    // Index 2, rows, is what remains after the switch.
                    direct::field(member, at, inner, snapshot.rows, states[2]);
                });
        in.finish();
    }
};

} // namespace quorin::contract
