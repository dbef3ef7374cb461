#pragma once
// A list's launch snapshot read straight from JSON text, by the same rules as its tree decoder.
#include "engine/ListState.hpp"
#include "engine/contract/DirectCoding.hpp"

#include <cstddef>
#include <string_view>

namespace quorin::contract {

template <EngineRow Row> struct DirectCoding<ListSnapshot<Row>> {
    static ListSnapshot<Row> read(direct::Value& value, const Path& path, std::size_t depth) {
        static constexpr std::string_view keys[] = {"total", "complete", "rows"};
        static constexpr bool required[] = {true, true, true};
        ListSnapshot<Row> snapshot;
        direct::FieldState states[3];
        direct::RecordReader in(path, keys, required, states, 3);
        in.read(value, depth,
                [&](std::size_t field, direct::Value& member, const Path& at, std::size_t inner) {
                    switch (field) {
                    case 0:
                        return direct::field(member, at, inner, snapshot.total, states[0]);
                    case 1:
                        return direct::field(member, at, inner, snapshot.complete, states[1]);
                    }
                    direct::field(member, at, inner, snapshot.rows, states[2]);
                });
        in.finish();
        return snapshot;
    }
};

} // namespace quorin::contract
