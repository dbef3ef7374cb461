/*
 * Reads contract values straight from JSON text with simdjson's on-demand parser, without building
 * the Json tree, and keeps to the tree decoder's rules for numbers, nesting and equivalent keys. A
 * Document leases a parser and buffer from its thread, copies the text between brackets and hands
 * out values, which are consumed in the order of the text. Broken JSON throws InvalidJson, while a
 * value that does not suit its field throws DecodeError with its path. Since the parser checks a
 * value only when it is read, unwanted values must be stepped over with skip for the whole text to
 * be checked.
 */
#include "engine/contract/DirectCoding.hpp"

#include "engine/contract/Text.hpp"
#include "platform/Json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace quorin::contract {
namespace direct {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    // Only the four characters JSON counts as whitespace; std::isspace would take more and depend
    // on the locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Most texts are short, and looked through faster here than by a call to memchr.
bool hasEscape(std::string_view text) {
    if (text.size() > 32) return text.find('\\') != std::string_view::npos;
    for (char c : text)
        if (c == '\\') return true;
    return false;
}

// The strict JSON number grammar the tree parser holds to; true for a number with a
// fraction or an exponent.
bool checkGrammar(std::string_view token, bool& floating) {
    std::size_t i = 0, n = token.size();
    if (i < n && token[i] == '-') ++i;
    if (i == n) return false;
    // A leading zero must stand alone: in 01 the index stops at the 1, no later branch takes it,
    // and the final comparison fails.
    if (token[i] == '0') {
        ++i;
    } else if (isDigit(token[i])) {
        while (i < n && isDigit(token[i]))
            ++i;
    } else {
        return false;
    }
    floating = false;
    if (i < n && token[i] == '.') {
        floating = true;
        ++i;
        if (i == n || !isDigit(token[i])) return false;
        while (i < n && isDigit(token[i]))
            ++i;
    }
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        floating = true;
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
        if (i == n || !isDigit(token[i])) return false;
        while (i < n && isDigit(token[i]))
            ++i;
    }
    // Anything left over, such as the x in 12x, makes the token invalid.
    return i == n;
}

// strtod in the C locale whatever the program's, as the tree parser reads numbers.
locale_t cLocale() {
    // Created on first use and kept for the life of the program, so no number pays for it again.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

double parseDouble(const char* text) {
    double value = strtod_l(text, nullptr, cLocale());
    // Overflow comes back as infinity and is refused; underflow comes back as zero or a tiny value
    // and is accepted.
    if (!std::isfinite(value)) invalid();
    return value;
}

// A parser and its buffer for each level of documents read within one another, kept by the
// thread from one document to the next.
struct ThreadParser {
    simdjson::ondemand::parser parser;
    std::vector<char> buffer;
};

// The vector holds pointers so that growing it for a deeper level does not move a parser or buffer
// an outer document is still using.
thread_local std::vector<std::unique_ptr<ThreadParser>> threadParsers;
// How many levels are in use, which is also the index the next Lease takes.
thread_local std::size_t threadParsersTaken = 0;

// The text between brackets, with simdjson's padding after it.
simdjson::padded_string_view padded(std::string_view text, std::vector<char>& buffer) {
    // Two more bytes for the brackets: the text 12 becomes [12] with length 4, so a bare scalar is
    // also an element of an array.
    std::size_t length = text.size() + 2;
    std::size_t capacity = length + simdjson::SIMDJSON_PADDING;
    // The buffer only grows, so later documents of the same size or smaller need no allocation.
    if (buffer.size() < capacity) buffer.resize(capacity);
    buffer[0] = '[';
    std::memcpy(buffer.data() + 1, text.data(), text.size());
    buffer[length - 1] = ']';
    // The buffer is reused, so bytes of an earlier document are cleared from the padding the
    // parser may read.
    std::memset(buffer.data() + length, 0, simdjson::SIMDJSON_PADDING);
    // The length stops at the closing bracket; the capacity tells simdjson that the padding is
    // there.
    return simdjson::padded_string_view(buffer.data(), length, buffer.size());
}

std::string_view withoutMark(std::string_view text) {
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) text.remove_prefix(byteOrderMark.size());
    return text;
}

// The caller passes the type it has already looked up, and depth counts the containers around the
// value. The recursion mirrors decodeValue in the tree decoder.
JSONValue readAny(Value& value, Type type, std::size_t depth) {
    switch (type) {
    case Type::null:
        readNull(value);
        return JSONValue(nullptr);
    case Type::boolean: {
        bool flag;
        if (value.get_bool().get(flag)) invalid();
        return JSONValue(flag);
    }
    case Type::number:
        return JSONValue(readNumber(value).toDouble());
    case Type::string: {
        std::string_view text;
        if (value.get_string().get(text)) invalid();
        return JSONValue(std::string(text));
    }
    case Type::array: {
        depth = enter(depth);
        JSONValue::Array values;
        eachElement(value,
                    [&](Value& element) { values.push_back(readAny(element, typeOf(element), depth)); });
        return JSONValue(std::move(values));
    }
    case Type::object: {
        depth = enter(depth);
        JSONValue::Object members;
        eachMember(value, [&](std::string_view key, Value& element) {
            // The key is only a view, so it is copied before reading the member moves the parser
            // on. With duplicate keys the last value wins.
            std::string owned(key);
            members.insert_or_assign(std::move(owned), readAny(element, typeOf(element), depth));
        });
        return JSONValue(std::move(members));
    }
    }
    invalid();
}

} // namespace

void invalid() {
    // Functions with a result end in a call to this one, so it must never return.
    throw InvalidJson{};
}

std::size_t enter(std::size_t depth) {
    // With depth at json::maxDepth - 1 one more container is allowed; at json::maxDepth it is
    // refused. This is the same bound as decodeValue's.
    if (depth + 1 > json::maxDepth) invalid();
    return depth + 1;
}

// Consumes the value only when it is null; otherwise it is still unread and can be decoded next.
bool isNull(Value& value) {
    if (typeOf(value) != Type::null) return false;
    readNull(value);
    return true;
}

void readNull(Value& value) {
    bool null = false;
    // A literal that merely starts like null gives an error or false, and both count as invalid.
    if (value.is_null().get(null) || !null) invalid();
}

double Number::toDouble() const {
    switch (kind) {
    case Kind::negative:
        // Integers beyond 2^53 may be rounded here, as they are in the tree decoder.
        return static_cast<double>(negative);
    case Kind::unsigned_:
        return static_cast<double>(unsignedValue);
    case Kind::floating:
        break;
    }
    return floating;
}

Number readNumber(std::string_view token) {
    // The raw token runs on to the next structural character, so "12 " must lose its trailing
    // whitespace before the grammar check.
    while (!token.empty() && isSpace(token.back()))
        token.remove_suffix(1);
    bool floating = false;
    if (!checkGrammar(token, floating)) invalid();
    Number number{};
    if (!floating) {
        const char* end = token.data() + token.size();
        // The sign decides the kind, so values up to 2^64 - 1 keep all their digits. An integer
        // that does not fit, such as 18446744073709551616, leaves this block and is read as a
        // double.
        if (token.front() == '-') {
            long long value = 0;
            if (std::from_chars(token.data(), end, value).ec == std::errc{}) {
                number.kind = Number::Kind::negative;
                number.negative = value;
                return number;
            }
        } else {
            unsigned long long value = 0;
            if (std::from_chars(token.data(), end, value).ec == std::errc{}) {
                number.kind = Number::Kind::unsigned_;
                number.unsignedValue = value;
                return number;
            }
        }
    }
    double parsed = 0;
    const char* end = token.data() + token.size();
    // The fast way for doubles, independent of the locale. An out-of-range result falls through to
    // strtod: 1e400 is then refused and 1e-400 becomes 0.
    if (auto result = std::from_chars(token.data(), end, parsed);
        result.ec == std::errc{} && result.ptr == end) {
        number.kind = Number::Kind::floating;
        number.floating = parsed;
        return number;
    }
    // Beyond a double's range strtod tells overflow from underflow, as the tree parser does.
    // Numbers are short; a long one is copied to the heap.
    char small[64];
    std::string large;
    const char* text = small;
    // Strictly smaller, to leave room for the NUL that strtod needs: up to 63 characters stay on
    // the stack.
    if (token.size() < sizeof small) {
        std::memcpy(small, token.data(), token.size());
        small[token.size()] = '\0';
    } else {
        large.assign(token);
        text = large.c_str();
    }
    // Integers beyond 64 bits become doubles, as in the tree.
    number.kind = Number::Kind::floating;
    number.floating = parseDouble(text);
    return number;
}

Number readNumber(Value& value) {
    return readNumber(value.raw_json_token());
}

// Reads a value and drops it, going through numbers, escapes and nesting as a real read would, so
// that a mistake in an ignored member still makes the document invalid.
void skip(Value& value, std::size_t depth) {
    switch (typeOf(value)) {
    case Type::null:
        readNull(value);
        return;
    case Type::boolean: {
        bool flag;
        if (value.get_bool().get(flag)) invalid();
        return;
    }
    case Type::number:
        readNumber(value);
        return;
    case Type::string: {
        std::string_view text;
        if (value.get_string().get(text)) invalid();
        return;
    }
    case Type::array: {
        depth = enter(depth);
        eachElement(value, [&](Value& element) { skip(element, depth); });
        return;
    }
    case Type::object: {
        depth = enter(depth);
        eachMember(value, [&](std::string_view, Value& element) { skip(element, depth); });
        return;
    }
    }
    invalid();
}

std::size_t RecordReader::indexOf(std::string_view key) const {
    // Tries the expected field first, so members that come in field order need one comparison
    // each. A result of count_ means no field has this key.
    if (next_ < count_ && keys_[next_] == key) return next_;
    for (std::size_t i = 0; i < count_; ++i)
        if (keys_[i] == key) return i;
    return count_;
}

// Decides which field a member belongs to, or returns count_ when the member is not to be stored.
// The exact key is tried first, and only a key outside ASCII is normalised.
std::size_t RecordReader::claim(std::string_view key) {
    auto field = indexOf(key);
    if (field < count_) return claimExact(field);
    if (isAscii(key)) return count_;
    field = indexOf(canonicalText(key));
    // A member with the exact key beats an equivalent one, so it is not overwritten when the
    // equivalent comes later.
    if (field == count_ || states_[field].exact) return count_;
    if (!rare_) rare_ = std::make_unique<Rare>();
    auto [held, fresh] = rare_->equivalentKeys.try_emplace(field, key);
    if (!fresh) {
        // Of several equivalent keys the tree finds the smallest first.
        if (key > std::string_view(held->second)) return count_;
        held->second.assign(key);
    }
    // The new member replaces the earlier one altogether, so the state starts afresh and a failure
    // of the earlier value is forgotten.
    states_[field] = FieldState{.seen = true};
    return field;
}

void RecordReader::fail(std::size_t field, const DecodeError& error) {
    if (!rare_) rare_ = std::make_unique<Rare>();
    // DecodeError has const members and cannot be assigned, so an earlier error is erased before
    // the new one is stored. throwField throws it later.
    rare_->errors.erase(field);
    rare_->errors.emplace(field, error);
    states_[field].failed = true;
}

// For a field that ended without a usable value. The order matters: a field never seen is missing,
// a failed one rethrows its stored error, and what remains can only have been null.
void RecordReader::throwField(std::size_t field) const {
    const auto& state = states_[field];
    if (!state.seen) throw DecodeError(Path(path_, keys_[field]).text(), "missing");
    if (state.failed) throw rare_->errors.at(field);
    throw DecodeError(Path(path_, keys_[field]).text(), "null");
}

void field(Value& value, const Path&, std::size_t depth, JSONValue& target, FieldState&) {
    // Null is a value for a JSONValue, so it is read like the rest and the field's state stays
    // untouched.
    target = readAny(value, typeOf(value), depth);
}

// Returns a view into the document's buffer or, for a string with escapes, into the parser's own
// storage. The caller must copy it before the document goes or its parser is used again.
std::string_view readText(Value& value, Type type, const Path& path) {
    if (type != Type::string) throwWrongType(path, "a string");
    // Checked whole when the document was opened, a string without escapes is its text
    // between the quotes; the token runs on to the next structural character. The string is
    // still stepped over, so that what follows it is checked.
    auto token = value.raw_json_token();
    // Stops at the closing quote at the latest, so whitespace inside the string is kept.
    while (isSpace(token.back()))
        token.remove_suffix(1);
    token = token.substr(1, token.size() - 2);
    if (!hasEscape(token)) {
        simdjson::ondemand::raw_json_string raw;
        if (value.get_raw_json_string().get(raw)) invalid();
        return token;
    }
    std::string_view text;
    if (value.get_string().get(text)) invalid();
    return text;
}

// Takes the next free level: a first document gets 0, and one opened while that is being read gets
// 1. The parser for a level is created when the level is first reached.
Document::Lease::Lease() : level_(threadParsersTaken++) {
    if (threadParsers.size() <= level_) threadParsers.push_back(std::make_unique<ThreadParser>());
}

Document::Lease::~Lease() {
    // Only the level is given back; parser and buffer stay for the next document. Leases must end
    // in reverse order, or a new one would take a level still in use.
    --threadParsersTaken;
}

simdjson::ondemand::parser& Document::Lease::parser() {
    return threadParsers[level_]->parser;
}

std::vector<char>& Document::Lease::buffer() {
    return threadParsers[level_]->buffer;
}

Document::Document(std::string_view text, bool whole) {
    // The parser takes a NUL for the end of a number or a literal; JSON allows none anywhere.
    if (text.find('\0') != std::string_view::npos) invalid();
    // The text is copied into the leased buffer, so the caller's text is not needed after
    // construction. A byte order mark is dropped only from a whole document; in a fragment it is
    // invalid.
    if (lease_.parser().iterate(padded(whole ? withoutMark(text) : text, lease_.buffer())).get(document_))
        invalid();
}

// Checks syntax, number range and nesting, not the contract. Only InvalidJson turns into false;
// other exceptions pass through.
bool isValid(std::string_view text) {
    try {
        Document document(text, true);
        document.read([](Value& value) {
            skip(value, 0);
            return true;
        });
        return true;
    } catch (const InvalidJson&) {
        return false;
    }
}

// Gives the value's JSON text undecoded: a container from bracket to bracket, a scalar as its
// token, which may have whitespace after it.
std::string_view rawText(Value& value) {
    std::string_view text;
    switch (typeOf(value)) {
    case Type::array: {
        simdjson::ondemand::array array;
        if (value.get_array().get(array) || array.raw_json().get(text)) invalid();
        return text;
    }
    case Type::object: {
        simdjson::ondemand::object object;
        if (value.get_object().get(object) || object.raw_json().get(text)) invalid();
        return text;
    }
    default:
        return value.raw_json_token();
    }
}

// Validates a fragment as if it still sat inside depth containers: with depth 3 an array in it is
// the fourth level. Throws InvalidJson instead of returning an answer.
void check(std::string_view text, std::size_t depth) {
    Document document(text, false);
    document.read([&](Value& value) {
        skip(value, depth);
        return true;
    });
}

} // namespace direct

void DirectCoding<std::string>::readInto(direct::Value& value, direct::Type type, const Path& path,
                                         std::size_t, std::string& target) {
    // assign copies the text out of the parser's memory, and can reuse the room target already
    // has.
    target.assign(direct::readText(value, type, path));
}

void DirectCoding<std::int64_t>::readInto(direct::Value& value, direct::Type type, const Path& path,
                                          std::size_t, std::int64_t& target) {
    if (type != direct::Type::number) throwWrongType(path, "an integer");
    auto number = direct::readNumber(value);
    switch (number.kind) {
    case direct::Number::Kind::negative:
        target = number.negative;
        return;
    case direct::Number::Kind::unsigned_:
        if (number.unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DecodeError(path.text(), "integer out of range");
        target = static_cast<std::int64_t>(number.unsignedValue);
        return;
    case direct::Number::Kind::floating: {
        double d = number.floating;
        // A number written with a fraction or exponent still counts when it is whole: 1e3 gives
        // 1000, 1.5 is a wrong type. The bounds are those of the tree decoder.
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            target = static_cast<std::int64_t>(d);
            return;
        }
        break;
    }
    }
    throwWrongType(path, "an integer");
}

void DirectCoding<double>::readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t,
                                    double& target) {
    if (type != direct::Type::number) throwWrongType(path, "a number");
    // No check for finite values is needed, since readNumber has already refused numbers too large
    // for a double.
    target = direct::readNumber(value).toDouble();
}

void DirectCoding<bool>::readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t,
                                  bool& target) {
    if (type != direct::Type::boolean) throwWrongType(path, "a boolean");
    // The type comes from the look of the value; a misspelt literal shows up only in this read and
    // is invalid JSON, not a wrong type.
    if (value.get_bool().get(target)) direct::invalid();
}

void DirectCoding<JSONValue>::readInto(direct::Value& value, direct::Type type, const Path&,
                                       std::size_t depth, JSONValue& target) {
    target = direct::readAny(value, type, depth);
}

} // namespace quorin::contract
