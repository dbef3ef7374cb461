#pragma once
// Decoding of contract values straight from JSON text, without building a tree first: the
// records are read member by member from simdjson's On-Demand iterator. The rules and the
// errors are those of Coding<T>::decode over a parsed tree, to the letter: text that is no
// JSON fails as a whole, a duplicate key keeps its last value, fields fail in the record's
// order whatever the order of the members, and a missing key may be stood in for by a
// canonically equivalent one.
#include "engine/contract/Coding.hpp"
#include "engine/contract/EmptyArgs.hpp"
#include "engine/contract/RecordType.hpp"

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorin::contract {

template <class T> struct DirectCoding;

namespace direct {

using Value = simdjson::ondemand::value;
using Type = simdjson::ondemand::json_type;

// Thrown wherever the text turns out not to be JSON; decodeDirect makes it the root's error.
struct InvalidJson {};
[[noreturn]] void invalid();

// The JSON type of a value, looked up from its first byte.
inline Type typeOf(Value& value) {
    Type type;
    if (value.type().get(type)) invalid();
    return type;
}
// The depth of a container's members: the arrays and objects that hold them.
std::size_t enter(std::size_t depth);
// True for a well-formed null; other values are left unread.
bool isNull(Value& value);
// Checks that a value whose type is null is the literal null.
void readNull(Value& value);

// A JSON number as the tree parser holds it: integers that fit 64 bits stay integers,
// anything else is a double.
struct Number {
    enum class Kind { negative, unsigned_, floating } kind;
    std::int64_t negative = 0;
    std::uint64_t unsignedValue = 0;
    double floating = 0;

    double toDouble() const;
};
// Checks the number's grammar; throws InvalidJson when it is none or beyond a double.
Number readNumber(std::string_view token);
Number readNumber(Value& value);

// Reads the whole value, checking it is JSON.
void skip(Value& value, std::size_t depth);

// Calls fn(key, member) for each member of an object, in the text's order.
template <class Fn> void eachMember(Value& value, Fn&& fn) {
    simdjson::ondemand::object object;
    if (value.get_object().get(object)) invalid();
    for (auto item : object) {
        simdjson::ondemand::field member;
        if (std::move(item).get(member)) invalid();
        std::string_view key;
        if (member.unescaped_key().get(key)) invalid();
        Value element = member.value();
        fn(key, element);
    }
}

// Calls fn(element) for each element of an array, in order.
template <class Fn> void eachElement(Value& value, Fn&& fn) {
    simdjson::ondemand::array array;
    if (value.get_array().get(array)) invalid();
    for (auto item : array) {
        Value element;
        if (std::move(item).get(element)) invalid();
        fn(element);
    }
}

// For each field, the field whose key comes next in byte order, or `N` after the greatest;
// at `N`, the field of the smallest key.
template <std::size_t N>
constexpr std::array<std::uint16_t, N + 1> sortedSuccessors(const std::string_view (&keys)[N]) {
    static_assert(N < 0xFFFF);
    std::array<std::uint16_t, N + 1> after{};
    for (std::size_t i = 0; i <= N; ++i) {
        std::size_t best = N;
        for (std::size_t j = 0; j < N; ++j)
            if ((i == N || keys[i] < keys[j]) && (best == N || keys[j] < keys[best])) best = j;
        after[i] = static_cast<std::uint16_t>(best);
    }
    return after;
}

// How far one field of a record has got while its members are read.
struct FieldState {
    bool seen = false;  // a member stands for the field
    bool exact = false; // under its own key, which no equivalent key can take over
    bool null = false;  // a required field given null
    bool failed = false;
};

// The members of a record, matched to its fields by key. A field's key takes its member;
// without it, the smallest non-ASCII key that is canonically equivalent does. The last of
// duplicate keys wins. A field's errors wait until every member is read, so that `finish`
// throws for the first field in the record's order, as the tree decoder does.
class RecordReader {
  public:
    // `after` is sortedSuccessors(keys), or null.
    RecordReader(const Path& path, const std::string_view* keys, const bool* required, FieldState* states,
                 std::size_t count, const std::uint16_t* after = nullptr)
        : path_(path), keys_(keys), required_(required), states_(states), count_(count), after_(after),
          nextSorted_(after ? after[count] : count) {}

    // Calls read(field, member, memberPath, depth) for each member that stands for a field;
    // reads and checks every other member. `type` is the value's, already looked up.
    template <class Read> void read(Value& value, Type type, std::size_t depth, Read&& readField) {
        if (type != Type::object) throwWrongType(path_, "an object");
        depth = enter(depth);
        simdjson::ondemand::object object;
        if (value.get_object().get(object)) invalid();
        for (auto item : object) {
            simdjson::ondemand::field member;
            if (std::move(item).get(member)) invalid();
            auto field = claim(member);
            Value& memberValue = member.value();
            if (field >= count_) {
                skip(memberValue, depth);
                continue;
            }
            Path at(path_, keys_[field]);
            try {
                readField(field, memberValue, at, depth);
            } catch (const DecodeError& error) {
                fail(field, error);
            }
        }
    }
    template <class Read> void read(Value& value, std::size_t depth, Read&& readField) {
        read(value, typeOf(value), depth, readField);
    }

    // Throws the error of the first field that is missing, null or failed.
    void finish() const {
        for (std::size_t i = 0; i < count_; ++i)
            if (faulty(i)) throwField(i);
    }
    // Throws the field's error, if it is missing while required, null or failed.
    void finishField(std::size_t field) const {
        if (faulty(field)) throwField(field);
    }
    bool seen(std::size_t field) const { return states_[field].seen; }
    const Path& path() const { return path_; }

  private:
    bool faulty(std::size_t field) const {
        const auto& state = states_[field];
        return state.seen ? state.failed || state.null : required_[field];
    }
    [[noreturn]] void throwField(std::size_t field) const;

    // The field a member stands for, or count_. Members usually come in the fields' order, or
    // sorted by key as the tree encoder writes them, under keys without escapes, which are
    // matched in the text as they stand; only other keys are unescaped.
    std::size_t claim(simdjson::ondemand::field& member) {
        const char* text = member.key().raw();
        if (next_ < count_ && sameKey(text, keys_[next_])) return claimExact(next_);
        // Sorted keys with some left out: the key is further along the sorted chain.
        if (after_)
            for (auto i = nextSorted_; i < count_; i = after_[i])
                if (sameKey(text, keys_[i])) return claimExact(i);
        for (std::size_t i = 0; i < count_; ++i)
            if (sameKey(text, keys_[i])) return claimExact(i);
        std::string_view key;
        if (member.unescaped_key().get(key)) invalid();
        return claim(key);
    }
    // True when the key in the text is `key`: its bytes then the closing quote. A field's key
    // holds no quote or backslash, so the key in the text has no escape either.
    static bool sameKey(const char* text, std::string_view key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            if (text[i] != key[i]) return false;
        return text[key.size()] == '"';
    }
    std::size_t claimExact(std::size_t field) {
        next_ = field + 1;
        if (after_) nextSorted_ = after_[field];
        states_[field] = FieldState{.seen = true, .exact = true};
        return field;
    }
    std::size_t claim(std::string_view key);
    std::size_t indexOf(std::string_view key) const;
    void fail(std::size_t field, const DecodeError& error);

    const Path& path_;
    const std::string_view* keys_;
    const bool* required_;
    FieldState* states_;
    std::size_t count_;
    const std::uint16_t* after_;
    std::size_t next_ = 0;   // the field after the last one in the record's order
    std::size_t nextSorted_; // and in the keys' order
    // Only texts with non-ASCII keys or failing fields need these.
    struct Rare {
        std::map<std::size_t, std::string> equivalentKeys;
        std::map<std::size_t, DecodeError> errors;
    };
    std::unique_ptr<Rare> rare_;
};

// DirectCoding<T>::read(value, path, depth) gives the value; a DirectCoding that also has
// readInto(value, type, path, depth, target) reads into a value that already exists, whose
// capacity it reuses, given the JSON type looked up once. Whatever the target held before, it
// ends up as read would have made it.

template <class T>
concept ReadsInPlace = requires(Value& value, Type type, const Path& path, std::size_t depth, T& target) {
    DirectCoding<T>::readInto(value, type, path, depth, target);
};

template <class T> void readAs(Value& value, Type type, const Path& path, std::size_t depth, T& target) {
    if constexpr (ReadsInPlace<T>)
        DirectCoding<T>::readInto(value, type, path, depth, target);
    else
        target = DirectCoding<T>::read(value, path, depth);
}

// A fresh value read as T, its type already looked up.
template <class T> T readFresh(Value& value, Type type, const Path& path, std::size_t depth) {
    if constexpr (ReadsInPlace<T>) {
        T target{};
        DirectCoding<T>::readInto(value, type, path, depth, target);
        return target;
    } else {
        return DirectCoding<T>::read(value, path, depth);
    }
}

// The readers of one field by its presence: a required value, a required JSONValue (null
// is a value), an optional and a patch. Each one looks the member's type up once and replaces
// what an earlier duplicate left.
template <class T> void field(Value& value, const Path& at, std::size_t depth, T& target, FieldState& state) {
    auto type = typeOf(value);
    if (type == Type::null) {
        readNull(value);
        state.null = true;
        return;
    }
    readAs(value, type, at, depth, target);
}
void field(Value& value, const Path& at, std::size_t depth, JSONValue& target, FieldState& state);
template <class T>
void field(Value& value, const Path& at, std::size_t depth, std::optional<T>& target, FieldState&) {
    auto type = typeOf(value);
    if (type == Type::null) {
        readNull(value);
        target.reset();
        return;
    }
    if constexpr (ReadsInPlace<T>) {
        if (!target) target.emplace();
        DirectCoding<T>::readInto(value, type, at, depth, *target);
    } else {
        target = DirectCoding<T>::read(value, at, depth);
    }
}
template <class T>
void field(Value& value, const Path& at, std::size_t depth, Patch<T>& target, FieldState&) {
    auto type = typeOf(value);
    if (type == Type::null) {
        readNull(value);
        target = Patch<T>::clear();
        return;
    }
    target = Patch<T>::set(readFresh<T>(value, type, at, depth));
}

// One JSON text on one of the thread's parsers. The text is read as the one element of an
// array around it, so that a scalar is a Value like any other and text after the value shows
// as a second element or as text after the array.
class Document {
  public:
    // A whole document loses a leading byte order mark, as the tree parser skips it; a part
    // taken out of a document is read as it is.
    Document(std::string_view text, bool whole);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The value read with read(value); throws InvalidJson when the text is not one JSON value.
    template <class Read> auto read(Read&& read) -> decltype(read(std::declval<Value&>())) {
        simdjson::ondemand::array array;
        if (document_.get_array().get(array)) invalid();
        std::optional<decltype(read(std::declval<Value&>()))> value;
        for (auto item : array) {
            Value element;
            if (value || std::move(item).get(element)) invalid();
            value.emplace(read(element));
        }
        if (!value || document_.current_location().error() != simdjson::OUT_OF_BOUNDS) invalid();
        return std::move(*value);
    }

  private:
    // One of the thread's parsers, kept from one document to the next: the first for a
    // document, the next ones for documents read while it is (the parts of a batch).
    class Lease {
      public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        simdjson::ondemand::parser& parser();
        std::vector<char>& buffer();

      private:
        std::size_t level_;
    };

    Lease lease_;
    simdjson::ondemand::document document_;
};

// Whether the whole text is one JSON value, by the tree parser's rules.
bool isValid(std::string_view text);

// The text of a value as it stands in the document, read past without being checked.
std::string_view rawText(Value& value);
// Checks a value's text taken out of a document, `depth` containers deep in it.
void check(std::string_view text, std::size_t depth);

// Reads a value's text taken out of a document as T, `depth` containers deep in it; text that
// is no JSON throws InvalidJson.
template <class T> T readPart(std::string_view text, const Path& path, std::size_t depth);

} // namespace direct

// The readers that read into a target define read from readInto.
template <class T> struct ReadFromTarget {
    static T read(direct::Value& value, const Path& path, std::size_t depth) {
        return direct::readFresh<T>(value, direct::typeOf(value), path, depth);
    }
};

template <> struct DirectCoding<std::string> : ReadFromTarget<std::string> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         std::string& target);
};
template <> struct DirectCoding<std::int64_t> : ReadFromTarget<std::int64_t> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         std::int64_t& target);
};
template <> struct DirectCoding<double> : ReadFromTarget<double> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         double& target);
};
template <> struct DirectCoding<bool> : ReadFromTarget<bool> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         bool& target);
};
template <> struct DirectCoding<JSONValue> : ReadFromTarget<JSONValue> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         JSONValue& target);
};
template <> struct DirectCoding<EmptyArgs> {
    static EmptyArgs read(direct::Value& value, const Path&, std::size_t depth) {
        direct::skip(value, depth);
        return {};
    }
};

namespace direct {
std::string_view readText(Value& value, Type type, const Path& path);
inline std::string_view readText(Value& value, const Path& path) {
    return readText(value, typeOf(value), path);
}
} // namespace direct

template <ContractEnum E> struct DirectCoding<E> : ReadFromTarget<E> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t, E& target) {
        auto found = fromRawValue<E>(direct::readText(value, type, path));
        if (!found) throwUnknownCase(path, EnumTraits<E>::typeName);
        target = *found;
    }
};

template <class T> struct DirectCoding<std::optional<T>> : ReadFromTarget<std::optional<T>> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         std::optional<T>& target) {
        if (type == direct::Type::null) {
            direct::readNull(value);
            target.reset();
            return;
        }
        if constexpr (direct::ReadsInPlace<T>) {
            if (!target) target.emplace();
            DirectCoding<T>::readInto(value, type, path, depth, *target);
        } else {
            target = DirectCoding<T>::read(value, path, depth);
        }
    }
};

// The elements are read into the vector's own slots; the vector keeps its capacity, and a
// fresh one is given room for the array's elements at once.
template <class T> struct DirectCoding<std::vector<T>> : ReadFromTarget<std::vector<T>> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         std::vector<T>& target) {
        if (type != direct::Type::array) throwWrongType(path, "an array");
        depth = direct::enter(depth);
        simdjson::ondemand::array array;
        if (value.get_array().get(array)) direct::invalid();
        target.clear();
        if (target.capacity() == 0) {
            std::size_t count = 0;
            if (array.count_elements().get(count)) direct::invalid();
            target.reserve(count);
        }
        std::size_t index = 0;
        for (auto item : array) {
            direct::Value element;
            if (std::move(item).get(element)) direct::invalid();
            Path at(path, index);
            if constexpr (direct::ReadsInPlace<T> && !std::is_same_v<T, bool>)
                DirectCoding<T>::readInto(element, direct::typeOf(element), at, depth, target.emplace_back());
            else
                target.push_back(DirectCoding<T>::read(element, at, depth));
            ++index;
        }
    }
};

// Members are read in the text's order, but the tree walks them sorted by key, so the error
// of the smallest failing key is the one thrown. Each value is read into its node in place.
template <class T, class Less>
struct DirectCoding<std::map<std::string, T, Less>> : ReadFromTarget<std::map<std::string, T, Less>> {
    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,
                         std::map<std::string, T, Less>& target) {
        if (type != direct::Type::object) throwWrongType(path, "an object");
        depth = direct::enter(depth);
        simdjson::ondemand::object object;
        if (value.get_object().get(object)) direct::invalid();
        target.clear();
        std::map<std::string, DecodeError> errors;
        for (auto item : object) {
            simdjson::ondemand::field member;
            if (std::move(item).get(member)) direct::invalid();
            std::string_view key;
            if (member.unescaped_key().get(key)) direct::invalid();
            direct::Value element = member.value();
            if constexpr (direct::ReadsInPlace<T>) {
                // Keys usually come sorted, so that each one goes at the end.
                auto node = target.try_emplace(target.end(), std::string(key));
                Path at(path, node->first);
                try {
                    DirectCoding<T>::readInto(element, direct::typeOf(element), at, depth, node->second);
                    if (!errors.empty()) errors.erase(node->first);
                } catch (const DecodeError& error) {
                    std::string failed = node->first;
                    target.erase(node);
                    errors.erase(failed);
                    errors.emplace(std::move(failed), error);
                }
            } else {
                std::string owned(key);
                try {
                    auto decoded = DirectCoding<T>::read(element, Path(path, owned), depth);
                    errors.erase(owned);
                    target.insert_or_assign(std::move(owned), std::move(decoded));
                } catch (const DecodeError& error) {
                    target.erase(owned);
                    errors.erase(owned);
                    errors.emplace(std::move(owned), error);
                }
            }
        }
        if (!errors.empty()) throw errors.begin()->second;
    }
};

// Reads one JSON text with read(root). Text that is no JSON fails at the root whatever else is
// wrong with it.
template <class Read>
auto readDocument(std::string_view text, Read&& read) -> decltype(read(std::declval<direct::Value&>())) {
    try {
        try {
            direct::Document document(text, true);
            return document.read(read);
        } catch (const DecodeError&) {
            // The members after the failing one were not all read.
            if (!direct::isValid(text)) throw direct::InvalidJson{};
            throw;
        }
    } catch (const direct::InvalidJson&) {
        throw DecodeError("", "not valid JSON");
    }
}

// Decodes one JSON text as T: the same value or the same DecodeError as decode<T>(text).
template <class T> T decodeDirect(std::string_view text) {
    return readDocument(text, [](direct::Value& root) { return DirectCoding<T>::read(root, Path(), 0); });
}

template <class T> T direct::readPart(std::string_view text, const Path& path, std::size_t depth) {
    Document document(text, false);
    return document.read([&](Value& value) { return DirectCoding<T>::read(value, path, depth); });
}

// A record's type descriptor whose decodeText reads text straight into the record.
template <class T> RecordType directRecordType(std::string_view name) {
    RecordType type = recordType<T>(name);
    type.decodeText = [](std::string_view text) { return std::any(decodeDirect<T>(text)); };
    return type;
}

} // namespace quorin::contract
