#pragma once
// Records the screens send and read beside the generated contract, described by their fields:
// each field's key and member, in the record's order. From that one list come the JSON coding,
// equality and hashing the engine client needs. A std::optional member is left out when absent
// (a missing key or null reads as absent), a Patch member follows keep, clear and set, and any
// other member is required.
#include "engine/contract/Coding.hpp"
#include "engine/contract/DirectCoding.hpp"
#include "engine/contract/ValueSemantics.hpp"

#include <optional>
#include <string_view>
#include <tuple>

namespace quorin::pending {

template <class Record, class Member> struct Field {
    std::string_view key;
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member) {
    return {key, member};
}

// Specialised for each record with `static constexpr auto fields = std::tuple(field(...), ...)`.
template <class T> struct Fields;

template <class T>
concept DescribedRecord = requires {
    Fields<T>::fields;
};

template <class T> struct MemberKind {
    static void read(const contract::ObjectReader& reader, std::string_view key, T& out) {
        out = reader.required<T>(key);
    }
    static void write(contract::ObjectWriter& writer, std::string_view key, const T& value) {
        writer.required(key, value);
    }
};
template <class T> struct MemberKind<std::optional<T>> {
    static void read(const contract::ObjectReader& reader, std::string_view key, std::optional<T>& out) {
        out = reader.optional<T>(key);
    }
    static void write(contract::ObjectWriter& writer, std::string_view key, const std::optional<T>& value) {
        writer.optionalOmitted(key, value);
    }
};
template <class T> struct MemberKind<contract::Patch<T>> {
    static void read(const contract::ObjectReader& reader, std::string_view key, contract::Patch<T>& out) {
        out = reader.patch<T>(key);
    }
    static void write(contract::ObjectWriter& writer, std::string_view key, const contract::Patch<T>& value) {
        writer.patch(key, value);
    }
};

template <DescribedRecord T> bool operator==(const T& a, const T& b) {
    return std::apply(
        [&](const auto&... each) { return (contract::equal(a.*each.member, b.*each.member) && ...); },
        Fields<T>::fields);
}

template <DescribedRecord T> void hashInto(contract::Hasher& hasher, const T& value) {
    std::apply([&](const auto&... each) { (contract::hashInto(hasher, value.*each.member), ...); },
               Fields<T>::fields);
}

} // namespace quorin::pending

namespace quorin::contract {

template <pending::DescribedRecord T> inline constexpr bool isRecord<T> = true;

// Fields are read and written in the record's order; the first that fails stops the rest.
template <pending::DescribedRecord T> struct Coding<T> {
    static T decode(const Json& json, const Path& path) {
        const ObjectReader reader(json, path);
        T out{};
        std::apply(
            [&](const auto&... each) {
                (pending::MemberKind<std::decay_t<decltype(out.*each.member)>>::read(reader, each.key,
                                                                                     out.*each.member),
                 ...);
            },
            pending::Fields<T>::fields);
        return out;
    }
    static Json encode(const T& value, const Path& path) {
        ObjectWriter writer(path);
        std::apply(
            [&](const auto&... each) {
                (pending::MemberKind<std::decay_t<decltype(value.*each.member)>>::write(writer, each.key,
                                                                                        value.*each.member),
                 ...);
            },
            pending::Fields<T>::fields);
        return writer.take();
    }
};

// Replies are read as a tree first: these records are small and rare.
template <pending::DescribedRecord T> struct DirectCoding<T> {
    static T read(direct::Value& value, const Path& path, std::size_t) {
        return Coding<T>::decode(parseJSON(direct::rawText(value)), path);
    }
};

} // namespace quorin::contract
