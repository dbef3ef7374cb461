// The decoders that read JSON text straight into records agree with the tree decoders on
// every input: the same value, or the same error path and reason.
#include "engine/contract/ContractDirect.hpp"
#include "engine/contract/ContractGoldens.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace quorin::contract;

namespace {

struct Outcome {
    bool decoded = false;
    std::string text; // the value's JSON, or the error
};

template <class Decode, class Encode> Outcome outcomeOf(Decode&& decode, Encode&& encode) {
    try {
        return Outcome{true, encode(decode())};
    } catch (const DecodeError& error) {
        return Outcome{false, error.path + " | " + error.reason};
    }
}

// Encoded with the tree encoder, so that -0 and 0, or 1 and 1.0, tell apart.
void expectAgreement(const RecordType& type, std::string_view text) {
    auto encode = [&](const std::any& value) { return dumpJSON(type.encode(value)); };
    auto tree = outcomeOf([&] { return type.decode(parseJSON(text)); }, encode);
    auto direct = outcomeOf([&] { return type.decodeText(text); }, encode);
    EXPECT_EQ(direct.decoded, tree.decoded) << text;
    EXPECT_EQ(direct.text, tree.text) << text;
}

template <class T> void expectAgreement(std::string_view text) {
    auto encode = [](const T& value) { return dumpJSON(toJSON(value)); };
    auto tree = outcomeOf([&] { return decode<T>(text); }, encode);
    auto direct = outcomeOf([&] { return decodeDirect<T>(text); }, encode);
    EXPECT_EQ(direct.decoded, tree.decoded) << text;
    EXPECT_EQ(direct.text, tree.text) << text;
}

const RecordGolden& goldenNamed(std::string_view name) {
    for (const auto& golden : contractGoldens())
        if (golden.name == name) return golden;
    throw std::runtime_error("no golden " + std::string(name));
}

// The full form with one member's JSON text replaced, or removed when replacement is empty.
std::string withMember(const RecordGolden& golden, std::string_view key, std::string_view replacement) {
    auto json = Json::parse(golden.full);
    if (replacement.empty())
        json.erase(std::string(key));
    else
        json[std::string(key)] = Json::parse(replacement);
    return json.dump();
}

// The members of an object's text in reverse order, so that fields arrive against the record's.
std::string reversed(std::string_view text) {
    auto json = Json::parse(text);
    std::string out = "{";
    bool first = true;
    for (auto it = json.items().begin(); it != json.items().end(); ++it) {
        std::string member = Json(it.key()).dump() + ":" + it.value().dump();
        out.insert(1, member + (first ? "" : ","));
        first = false;
    }
    return out + "}";
}

} // namespace

TEST(DirectDecoding, EveryRecordsGoldensDecodeToTheTreesValue) {
    for (const auto& golden : contractGoldens()) {
        SCOPED_TRACE(std::string(golden.name));
        ASSERT_NE(golden.type.decodeText, nullptr);
        for (auto text : {golden.minimal, golden.full}) {
            expectAgreement(golden.type, text);
            expectAgreement(golden.type, reversed(text));
            expectAgreement(golden.type, std::string(" \n") + std::string(text) + "\t ");
        }
        auto full = golden.type.decode(parseJSON(golden.full));
        EXPECT_TRUE(golden.type.equals(golden.type.decodeText(golden.full), full));
    }
}

TEST(DirectDecoding, EachFieldMissingNullOrOfTheWrongFormFailsAsInTheTree) {
    for (const auto& golden : contractGoldens()) {
        for (const auto& field : golden.fields) {
            SCOPED_TRACE(std::string(golden.name) + "." + std::string(field.key));
            expectAgreement(golden.type, withMember(golden, field.key, ""));
            expectAgreement(golden.type, withMember(golden, field.key, "null"));
            for (auto wrong : field.wrongValues) {
                auto text = withMember(golden, field.key, wrong);
                expectAgreement(golden.type, text);
                expectAgreement(golden.type, reversed(text));
            }
        }
    }
}

// Several faults in one text: the tree reports the first field in the record's order, however
// the members are ordered in the text.
TEST(DirectDecoding, TheFirstFaultyFieldInTheRecordsOrderIsReported) {
    for (const auto& golden : contractGoldens()) {
        if (golden.fields.size() < 2) continue;
        SCOPED_TRACE(std::string(golden.name));
        auto json = Json::parse(golden.full);
        for (const auto& field : golden.fields)
            json[std::string(field.key)] =
                field.wrongValues.empty() ? Json() : Json::parse(field.wrongValues.back());
        expectAgreement(golden.type, json.dump());
        expectAgreement(golden.type, reversed(json.dump()));
        json.erase(std::string(golden.fields.back().key));
        expectAgreement(golden.type, reversed(json.dump()));
    }
}

// Duplicate keys keep the last value, and a key that is canonically equivalent to a field's
// key stands in for it only when the field's own key is missing.
TEST(DirectDecoding, DuplicateAndEquivalentKeysResolveAsInTheTree) {
    const auto& golden = goldenNamed("EngineError");
    const std::vector<std::string> texts = {
        R"({"code":"a","message":"m","code":"b"})",
        R"({"code":5,"message":"m","code":"b"})",
        R"({"code":"b","message":"m","code":5})",
        R"({"code":"a","message":"m","code":null})",
        R"({"code":null,"message":"m","code":"a"})",
        // "code" with a combining acute: NFD leaves it, so it is only an unknown key.
        "{\"code\\u0301\":\"x\",\"message\":\"m\",\"code\":\"a\"}",
        // U+212A KELVIN SIGN decomposes to K: "\u212Aey" stands for "Key" only when it is missing.
        "{\"message\":\"m\",\"code\":\"a\",\"m\\u0065ss\\u0061ge\":\"n\"}",
    };
    for (const auto& text : texts)
        expectAgreement(golden.type, text);

    // A record of the contract whose key holds a capital K, looked up for an equivalent key.
    for (const auto& record : contractGoldens()) {
        for (const auto& field : record.fields) {
            auto at = field.key.find('K');
            if (at == std::string_view::npos) continue;
            SCOPED_TRACE(std::string(record.name) + "." + std::string(field.key));
            auto json = Json::parse(record.full);
            auto value = json[std::string(field.key)];
            json.erase(std::string(field.key));
            std::string kelvin = std::string(field.key).replace(at, 1, "\u212A");
            json[kelvin] = value;
            expectAgreement(record.type, json.dump());
            json[std::string(field.key)] = value;
            expectAgreement(record.type, json.dump());
            std::string greater = kelvin + "\u0301";
            json.erase(std::string(field.key));
            json[greater] = nullptr;
            expectAgreement(record.type, json.dump());
            return;
        }
    }
    ADD_FAILURE() << "no key with a capital K";
}

// A member given twice is read the second time over what the first left: longer texts, more
// elements, nested fields the second leaves out, or a failure. The value is the second's.
TEST(DirectDecoding, AMemberReadOverAnEarlierDuplicateGivesTheLastValue) {
    for (const auto& golden : contractGoldens()) {
        auto full = Json::parse(golden.full);
        auto minimal = Json::parse(golden.minimal);
        for (const auto& field : golden.fields) {
            SCOPED_TRACE(std::string(golden.name) + "." + std::string(field.key));
            std::string key(field.key);
            std::string fullValue = full[key].dump();
            std::string minimalValue = minimal.contains(key) ? minimal[key].dump() : "null";
            std::vector<std::pair<std::string, std::string>> pairs = {{fullValue, minimalValue},
                                                                      {minimalValue, fullValue}};
            for (auto wrong : field.wrongValues) {
                pairs.emplace_back(std::string(wrong), fullValue);
                pairs.emplace_back(fullValue, std::string(wrong));
            }
            for (const auto& [first, second] : pairs) {
                auto text = withMember(golden, key, first);
                text.pop_back();
                expectAgreement(golden.type, text + "," + Json(key).dump() + ":" + second + "}");
            }
        }
    }
}

// The same within a dictionary and an array of records: each entry is read into a slot that an
// earlier duplicate key or a longer earlier list filled.
TEST(DirectDecoding, DictionaryEntriesAndListsReadOverEarlierOnesGiveTheLastValue) {
    const auto& row = goldenNamed("NoteRow");
    std::string full(row.full), minimal(row.minimal);
    const std::vector<std::string> upserts = {
        "{\"n1\":" + full + ",\"n1\":" + minimal + "}",
        "{\"n1\":" + minimal + ",\"n1\":" + full + "}",
        "{\"n1\":" + full + ",\"n2\":" + full + ",\"n1\":5}",
        "{\"n1\":5,\"n2\":" + minimal + ",\"n1\":" + full + "}",
        "{\"n2\":" + full + ",\"n1\":" + minimal + "}",
    };
    for (const auto& upsert : upserts) {
        SCOPED_TRACE(upsert);
        expectAgreement<ListDiff>(R"({"total":2,"complete":true,"start":0,"upsert":)" + upsert + "}");
        expectAgreement<ListDiff>(R"({"total":2,"complete":true,"start":0,"upsert":{"n0":)" + full +
                                  "},\"upsert\":" + upsert + "}");
    }
    expectAgreement<std::vector<NoteRow>>("[" + full + "," + minimal + "]");
}

TEST(DirectDecoding, NumbersFollowTheTreesIntegerAndDoubleRules) {
    const std::vector<std::string> numbers = {"0",
                                              "-0",
                                              "-0.0",
                                              "3.0",
                                              "2.5",
                                              "1e2",
                                              "1E+2",
                                              "1e-400",
                                              "1e400",
                                              "-1e400",
                                              "9223372036854775807",
                                              "9223372036854775808",
                                              "-9223372036854775808",
                                              "-9223372036854775809",
                                              "18446744073709551615",
                                              "18446744073709551616",
                                              "123456789012345678901234567890",
                                              "9007199254740993",
                                              "01",
                                              "-",
                                              "1.",
                                              ".5",
                                              "+1",
                                              "1e",
                                              "1e+",
                                              "0x10",
                                              "1.5e3",
                                              "NaN",
                                              "Infinity",
                                              "-Infinity",
                                              "1 2",
                                              "\"1\"",
                                              "true",
                                              "null",
                                              std::string(400, '9'),
                                              "0." + std::string(400, '1')};
    for (const auto& number : numbers) {
        SCOPED_TRACE(number);
        expectAgreement<std::vector<std::int64_t>>("[" + number + "]");
        expectAgreement<std::vector<double>>("[" + number + "]");
        expectAgreement<std::vector<JSONValue>>("[" + number + "]");
        expectAgreement<std::map<std::string, std::int64_t>>("{\"n\":" + number + "}");
    }
}

TEST(DirectDecoding, TextThatIsNoJSONFailsAtTheRootWhereverTheFaultIs) {
    const auto& golden = goldenNamed("EngineError");
    const std::vector<std::string> texts = {
        "",
        " ",
        "{",
        "{}}",
        "{} x",
        "\xEF\xBB\xBF{\"code\":\"a\",\"message\":\"m\"}",
        "{\"code\":\"a\",\"message\":\"m\",}",
        "{\"code\":\"a\" \"message\":\"m\"}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":[1 2]}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":[1,]}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":tru}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":nul}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":truex}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":1e999}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":\"\\x\"}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":\"\\ud800\"}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":\"\\udc00\"}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":\"\\ud83d\\ude00\"}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":\"\x01\"}",
        "{\"code\":\"a\",\"message\":\"m\",\"x\":\"\xff\"}",
        "{\"code\":\"a\\u0000b\",\"message\":\"m\"}",
        // A type fault before a syntax fault: the syntax fault wins.
        "{\"code\":5,\"message\":\"m\",\"x\":[1,,2]}",
        "{\"code\":[1,,2],\"message\":\"m\"}",
        "{\"code\":{\"a\":},\"message\":\"m\"}",
        "{\"message\":5,\"code\":\"a\"}}",
        "[1,,2]",
        "\"text",
        "\"text\" 1",
        "5",
        "nul",
        "null",
        "true",
        "\"text\"",
        " 5 ",
        "[]",
        // A raw NUL is no JSON anywhere, not even where a scalar could seem to end.
        std::string("9\0\":\xec\0\x02u\0\"\x96\0ay", 14),
        std::string("5\0", 2),
        std::string("{\"code\":\"a\",\"message\":\"m\"}\0", 27),
        std::string("{\"code\":\"a\0\",\"message\":\"m\"}", 27),
    };
    for (const auto& text : texts)
        expectAgreement(golden.type, text);
}

TEST(DirectDecoding, NestingIsBoundedAsInTheTree) {
    const auto& golden = goldenNamed("EngineError");
    for (std::size_t depth : {510u, 511u, 512u, 513u, 600u}) {
        SCOPED_TRACE(depth);
        std::string nested = std::string(depth - 1, '[') + std::string(depth - 1, ']');
        expectAgreement(golden.type, "{\"code\":\"a\",\"message\":\"m\",\"x\":" + nested + "}");
        expectAgreement(golden.type, "{\"code\":\"a\",\"message\":\"m\",\"data\":{\"k\":" + nested + "}}");
        expectAgreement<std::vector<JSONValue>>(std::string(depth, '[') + std::string(depth, ']'));
    }
}

// Random edits of every golden: bytes dropped, repeated, swapped for structural characters,
// quotes and digits. Deterministic, so that a failure repeats.
TEST(DirectDecoding, MutatedGoldensDecodeAlikeOrFailAlike) {
    std::mt19937 random(1234);
    const std::string alphabet = "{}[],:\"\\ 0-1.e5tfnulx\x01\xc3\xa9";
    for (const auto& golden : contractGoldens()) {
        SCOPED_TRACE(std::string(golden.name));
        std::string base(golden.full);
        for (int round = 0; round < 24; ++round) {
            std::string text = base;
            int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                std::size_t at = random() % text.size();
                switch (random() % 4) {
                case 0:
                    text.erase(at, 1 + random() % 3);
                    break;
                case 1:
                    text.insert(at, text.substr(at, 1 + random() % 8));
                    break;
                case 2:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                default:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                }
            }
            expectAgreement(golden.type, text);
        }
    }
}
