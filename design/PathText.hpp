#pragma once
// Path data written while compiling, numbers in the shortest form that reads back as the same
// double (whole numbers without a fraction), as artwork that follows a rule spells its paths.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace quorin {

// Text past 32 characters or a number out of range throws, which stops the build when the
// text is made while compiling.
class PathText {
  public:
    constexpr PathText& operator<<(std::string_view part) {
        for (const char c : part)
            text.at(size++) = c;
        return *this;
    }

    // For 1 <= number < 2^52, where the products below fit in 128 bits.
    constexpr PathText& operator<<(double number) {
        __extension__ typedef unsigned __int128 Wide;
        const auto bits = std::bit_cast<std::uint64_t>(number);
        constexpr std::uint64_t fractionBits = (std::uint64_t{1} << 52) - 1;
        const int shift = 1075 - static_cast<int>(bits >> 52);
        if (!(number >= 1) || shift <= 0) throw std::domain_error("path number out of range");
        // number = significand / 2^shift. Every decimal within half the gap to its neighbours
        // reads back as it, the bounds themselves when the significand is even; the gap below
        // a power of two is half the one above.
        const Wide significand = (bits & fractionBits) | (fractionBits + 1);
        const bool boundsRead = significand % 2 == 0;
        const Wide below = 4 * significand - ((bits & fractionBits) == 0 ? 1 : 2);
        const Wide above = 4 * significand + 2;
        Wide scale = 1;
        for (int digits = 0;; ++digits, scale *= 10) {
            const Wide exact = significand * scale;
            const Wide floor = exact >> shift;
            // The nearer of the two, the even one when both are as near.
            const Wide fromFloor = exact - (floor << shift);
            const Wide toCeiling = ((floor + 1) << shift) - exact;
            const bool floorNearer = fromFloor < toCeiling || (fromFloor == toCeiling && floor % 2 == 0);
            for (const Wide candidate : {floorNearer ? floor : floor + 1, floorNearer ? floor + 1 : floor}) {
                const Wide at = candidate << (shift + 2);
                const bool inside = boundsRead ? below * scale <= at && at <= above * scale
                                               : below * scale < at && at < above * scale;
                if (!inside) continue;
                appendWhole(candidate / scale);
                if (digits > 0) {
                    *this << ".";
                    Wide fraction = candidate % scale;
                    for (Wide unit = scale / 10; unit > 0; unit /= 10) {
                        text.at(size++) = static_cast<char>('0' + static_cast<int>(fraction / unit));
                        fraction %= unit;
                    }
                }
                return *this;
            }
        }
    }

    constexpr std::string_view view() const { return {text.data(), size}; }

  private:
    constexpr void appendWhole(std::uint64_t whole) {
        if (whole >= 10) appendWhole(whole / 10);
        text.at(size++) = static_cast<char>('0' + whole % 10);
    }

    std::array<char, 32> text{};
    std::size_t size = 0;
};

} // namespace quorin
