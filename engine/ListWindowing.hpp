#pragma once
// Where a list's window lies: the rows around the visible ones that the engine is asked for,
// and whether the window must move. Positions come from the engine, so every sum and
// difference is checked: an overflow never moves the window, and a count stays in 0...1000.
#include "engine/contract/ContractCatalog.hpp"

#include <cstdint>

namespace quorin {

// Visible list positions, first included and end excluded.
struct RowRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

struct ListWindowing {
    std::int64_t overscan = 0;

    contract::ListWindow window(RowRange visible) const;
    bool needsMove(const contract::ListWindow& current, RowRange visible, std::int64_t total,
                   bool complete) const;
};

// The 32-bit FNV-1a hash of a text's UTF-16 code units, as eight lower-case hex digits.
std::string fnv1a(std::string_view text);

} // namespace quorin
