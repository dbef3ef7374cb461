#pragma once
// Enumerations of wire strings. The generator gives each one an EnumTraits specialisation
// listing its raw values in declaration order; everything else here is shared.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorin::contract {

template <class E> struct EnumTraits;

template <class E>
concept ContractEnum = requires {
    EnumTraits<E>::typeName;
    EnumTraits<E>::raw;
};

template <ContractEnum E> constexpr std::string_view rawValue(E value) {
    return EnumTraits<E>::raw[static_cast<std::size_t>(value)];
}

template <ContractEnum E> constexpr auto allCases() {
    constexpr std::size_t count = EnumTraits<E>::raw.size();
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

// Matches a raw value as canonically equivalent text; the raw values are ASCII, so most
// texts are settled by their bytes.
std::optional<std::size_t> matchRawValue(std::string_view text, const std::string_view* raw,
                                         std::size_t count);

// The case whose raw value the text is; none for any other text.
template <ContractEnum E> std::optional<E> fromRawValue(std::string_view text) {
    const auto& raw = EnumTraits<E>::raw;
    auto index = matchRawValue(text, raw.data(), raw.size());
    if (!index) return std::nullopt;
    return static_cast<E>(*index);
}

} // namespace quorin::contract
