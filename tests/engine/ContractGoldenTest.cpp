// Every record of the contract, driven from its minimal and full JSON forms: both decode and
// encode back to exactly themselves, and each field reacts to a missing key, a null and a
// value of the wrong form as its presence says.
#include "engine/contract/ContractGoldens.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin::contract;

namespace {

// Goes through the decode and encode functions held in the RecordType, so the same tests run over
// each record without naming its C++ type.
Json roundTrip(const RecordType& type, const Json& json) {
    return type.encode(type.decode(json));
}

// The full form with one member changed, or removed when replacement is null.
Json withMember(const Json& full, std::string_view key, const Json* replacement) {
    // Works on a copy, so the caller can go on deriving other variants from the same full form.
    Json changed = full;
    // A null pointer and a pointer to a JSON null mean different things: the first removes the
    // key, the second writes the key with null as its value.
    if (replacement)
        changed[std::string(key)] = *replacement;
    else
        changed.erase(std::string(key));
    return changed;
}

// Wants the path to be exactly the key and checks the reason apart from it. A decode that succeeds
// is recorded with ADD_FAILURE, which doesn't return, so the loops of the callers go on to the
// remaining fields.
void expectDecodeError(const RecordType& type, const Json& json, std::string_view key, const char* reason) {
    try {
        type.decode(json);
        ADD_FAILURE() << "decoded although " << key << " is " << reason;
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path, key);
        EXPECT_EQ(error.reason, reason);
    }
}

} // namespace

TEST(ContractGoldens, EveryRecordRoundTripsItsMinimalAndFullForm) {
    // With an empty table the loops in this file would run zero times and their tests would pass
    // without checking anything.
    ASSERT_FALSE(contractGoldens().empty());
    for (const auto& golden : contractGoldens()) {
        SCOPED_TRACE(std::string(golden.name));
        auto minimal = Json::parse(golden.minimal);
        auto full = Json::parse(golden.full);
        EXPECT_EQ(roundTrip(golden.type, minimal), minimal);
        EXPECT_EQ(roundTrip(golden.type, full), full);

        // Decoded twice on purpose: equality and hash have to hold between two separate values,
        // not just for one value compared with itself.
        auto a = golden.type.decode(full);
        auto b = golden.type.decode(full);
        EXPECT_TRUE(golden.type.equals(a, b));
        EXPECT_EQ(golden.type.hash(a), golden.type.hash(b));
        // A record without fields has nothing in which its minimal and full forms could differ, so
        // the two are expected to be unequal just where fields are listed.
        if (!golden.fields.empty()) {
            auto small = golden.type.decode(minimal);
            EXPECT_FALSE(golden.type.equals(a, small));
            // Equal hashes for unequal values are normally allowed. This asks more: the hash must
            // tell the two golden forms apart, which it would not if it left out every field in
            // which they differ.
            EXPECT_NE(golden.type.hash(a), golden.type.hash(small));
        }
    }
}

TEST(ContractGoldens, UnknownKeysAreIgnoredAndOnlyObjectsDecode) {
    for (const auto& golden : contractGoldens()) {
        SCOPED_TRACE(std::string(golden.name));
        auto full = Json::parse(golden.full);
        auto extended = full;
        extended["zzUnknownKey"] = Json::array({1, 2});
        // Compares decoded values, so the extra key must leave no trace in the record, not merely
        // be tolerated.
        EXPECT_TRUE(golden.type.equals(golden.type.decode(extended), golden.type.decode(full)));
        for (const char* notAnObject : {"[]", "\"text\"", "3", "null", "true"}) {
            try {
                golden.type.decode(Json::parse(notAnObject));
                ADD_FAILURE() << notAnObject << " decoded";
            } catch (const DecodeError& error) {
                // The failure is at the root, before any key is looked at, so the path is empty.
                EXPECT_EQ(error.path, "");
                EXPECT_EQ(error.reason, "expected an object");
            }
        }
    }
}

TEST(ContractGoldens, MissingKeysFollowEachFieldsPresence) {
    for (const auto& golden : contractGoldens()) {
        auto full = Json::parse(golden.full);
        for (const auto& field : golden.fields) {
            SCOPED_TRACE(std::string(golden.name) + "." + std::string(field.key));
            auto without = withMember(full, field.key, nullptr);
            switch (field.presence) {
            case Presence::required:
                expectDecodeError(golden.type, without, field.key, "missing");
                break;
            case Presence::omitted:
            case Presence::patch:
                // A missing key stays missing when written again. For a patch this matters because
                // a null there is a different message from no key.
                EXPECT_EQ(roundTrip(golden.type, without), without);
                break;
            case Presence::null:
                auto null = Json(nullptr);
                // A field of this presence is always written: reading the form without the key and
                // encoding it gives the key back with null.
                EXPECT_EQ(roundTrip(golden.type, without), withMember(full, field.key, &null));
                break;
            }
        }
    }
}

TEST(ContractGoldens, NullFollowsEachFieldsPresence) {
    auto null = Json(nullptr);
    for (const auto& golden : contractGoldens()) {
        auto full = Json::parse(golden.full);
        for (const auto& field : golden.fields) {
            SCOPED_TRACE(std::string(golden.name) + "." + std::string(field.key));
            auto nulled = withMember(full, field.key, &null);
            switch (field.presence) {
            case Presence::required:
                // Being required concerns the key, not the value. A field whose type accepts null
                // keeps it through the round trip; the others fail with the reason "null" rather
                // than "missing".
                if (field.takesNull)
                    EXPECT_EQ(roundTrip(golden.type, nulled), nulled);
                else
                    expectDecodeError(golden.type, nulled, field.key, "null");
                break;
            case Presence::omitted:
                // Null reads as absent here, and absent is written by leaving the key out, so the
                // null doesn't come back.
                EXPECT_EQ(roundTrip(golden.type, nulled), withMember(full, field.key, nullptr));
                break;
            case Presence::null:
            case Presence::patch:
                // For both kinds null comes back as null. They part ways on a missing key, which
                // the null presence turns into null and the patch leaves out.
                EXPECT_EQ(roundTrip(golden.type, nulled), nulled);
                break;
            }
        }
    }
}

TEST(ContractGoldens, ValuesOfTheWrongFormFailWhateverThePresenceAndNeverShowInTheError) {
    for (const auto& golden : contractGoldens()) {
        auto full = Json::parse(golden.full);
        for (const auto& field : golden.fields) {
            for (auto wrongText : field.wrongValues) {
                SCOPED_TRACE(std::string(golden.name) + "." + std::string(field.key) + " = " +
                             std::string(wrongText));
                auto wrong = Json::parse(wrongText);
                try {
                    golden.type.decode(withMember(full, field.key, &wrong));
                    ADD_FAILURE() << "decoded";
                } catch (const DecodeError& error) {
                    // rfind with position 0 tests for a prefix. The fault may lie deeper inside
                    // the field, as in actions[1].style for the field actions, so the path has to
                    // begin with the key but need not equal it.
                    EXPECT_EQ(error.path.rfind(field.key, 0), 0u) << error.path;
                    // Searches the whole message, path and reason together, so text from the
                    // refused value can't slip through in either part.
                    EXPECT_EQ(std::string(error.what()).find("x7q"), std::string::npos) << error.what();
                }
            }
        }
    }
}
