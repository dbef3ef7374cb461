// The handshake, marker, error, list and common argument records: their exact JSON forms
// and the decoding rules the engine client leans on.
#include "engine/contract/ContractTypes.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin::contract;

namespace {

// Returns the parsed tree instead of text, so expectations can be written with any spacing.
template <class T> Json roundTrip(const char* text) {
    return toJSON(decode<T>(text));
}

// Gives the error message or the word "decoded", so tables of cases can hold a success and a
// failure in the same kind of string.
template <class T> std::string decodeFailure(const char* text) {
    try {
        decode<T>(text);
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "decoded";
}

// Spells out the null members as well, because a hello built from this text is later compared with
// its own re-encoded form, and that comparison would fail if a null were written on one side
// alone.
const char* const noGate = R"({"gate":null,"title":"","message":"","busy":false,"actions":[],"fields":[],
    "progress":null,"migration":null,"deviceLimit":null,"e2ee":null,"onboarding":null,"error":null})";

// Builds the JSON of a hello. The first argument names one list, or the gate, to leave out; an
// empty one keeps them all. The second is raw JSON text inserted as it stands, so it must bring
// its own trailing comma, and an empty string drops the place member altogether.
std::string hello(const std::string& without = "", const std::string& place = R"("place":"acct:work",)") {
    std::string text =
        R"({"protocol":1,"revision":38,"build":"b7","schemaHash":"3f67f4dc","ready":true,)" + place;
    for (const char* list : {"features", "views", "listViews", "commands", "editorCommands", "events"})
        if (without != list) text += "\"" + std::string(list) + "\":[],";
    if (without != "gate") text += std::string("\"gate\":") + noGate + ",";
    // Each member before this point ends in a comma, whichever one was left out, so the last
    // character can be overwritten with the closing brace.
    text.back() = '}';
    return text;
}

} // namespace

TEST(CoreRecords, AppInfoWritesItsSchemaHashOnlyWhenPresent) {
    AppInfo app{.platform = AppInfo::Platform::macos,
                .version = "1.4",
                .build = "77",
                .protocol = 1,
                .schemaHash = {}};
    EXPECT_EQ(toJSON(app), Json::parse(R"({"platform":"macos","version":"1.4","build":"77","protocol":1})"));
    app.schemaHash = "3f67f4dc";
    EXPECT_EQ(toJSON(app)["schemaHash"], "3f67f4dc");

    // A null hash is read as no hash, the same as a missing key.
    auto decoded =
        decode<AppInfo>(R"({"platform":"ipados","version":"1","build":"2","protocol":1,"schemaHash":null})");
    EXPECT_EQ(decoded.platform, AppInfo::Platform::ipados);
    EXPECT_FALSE(decoded.schemaHash);
}

TEST(CoreRecords, PlatformsAreTheFourExactWords) {
    // Matching is exact: neither a different case, nor a leading space, nor an empty word is
    // forgiven. Both records with a platform are tried, since each has its own enumeration.
    for (const char* platform : {"macOS", "linux", "", " macos"}) {
        std::string app =
            std::string(R"({"platform":")") + platform + R"(","version":"1","build":"2","protocol":1})";
        EXPECT_THROW(decode<AppInfo>(app), DecodeError) << platform;
        std::string marker = std::string(R"({"platform":")") + platform + R"(","protocol":1})";
        EXPECT_THROW(decode<NativeChromeMarker>(marker), DecodeError) << platform;
    }
    EXPECT_EQ(allCases<AppInfo::Platform>().size(), 4u);
    // Indexing pins the order of the cases as well as the word: android must stay fourth.
    EXPECT_EQ(rawValue(allCases<NativeChromeMarker::Platform>()[3]), "android");
}

TEST(CoreRecords, HelloWritesItsAbsentPlaceAsNull) {
    // Tries a missing key and an explicit null; both have to end as an absent place that is
    // written as null.
    for (auto place : {std::string(), std::string(R"("place":null,)")}) {
        auto value = decode<HelloValue>(hello("", place));
        EXPECT_FALSE(value.place);
        auto json = toJSON(value);
        // This check has to come first. Indexing a missing key of a non-const object inserts a
        // null, so the is_null test alone would pass even if place had never been written.
        ASSERT_TRUE(json.contains("place"));
        EXPECT_TRUE(json["place"].is_null());
    }
    auto value = decode<HelloValue>(hello());
    EXPECT_EQ(value.place, "acct:work");
    // The hello does carry a gate record; it is the gate member inside that record which is null.
    EXPECT_FALSE(value.gate.gate);
    EXPECT_EQ(toJSON(value), Json::parse(hello()));
}

TEST(CoreRecords, HelloNeedsEveryNameListAndTheGate) {
    // Leaves out one member at a time, so the message must name exactly that one, as in "views:
    // missing".
    for (const char* key : {"features", "views", "listViews", "commands", "editorCommands", "events", "gate"})
        EXPECT_EQ(decodeFailure<HelloValue>(hello(key).c_str()), std::string(key) + ": missing");
}

TEST(CoreRecords, MarkerCodesItsPlaceAsAPatch) {
    // A patch made from empty braces means keep, and keep is written by leaving the key out.
    NativeChromeMarker marker{.platform = NativeChromeMarker::Platform::macos, .protocol = 1, .place = {}};
    EXPECT_EQ(toJSON(marker), Json::parse(R"({"platform":"macos","protocol":1})"));
    // Clear is written as an explicit null, which a reader can tell from the missing key above.
    marker.place = Patch<std::string>::clear();
    EXPECT_EQ(toJSON(marker), Json::parse(R"({"platform":"macos","protocol":1,"place":null})"));
    marker.place = Patch<std::string>::set("acct:work");
    EXPECT_EQ(toJSON(marker), Json::parse(R"({"platform":"macos","protocol":1,"place":"acct:work"})"));

    // Reading mirrors writing: no key is keep, null is clear, and anything else must be a string.
    EXPECT_TRUE(decode<NativeChromeMarker>(R"({"platform":"ios","protocol":1})").place.isKeep());
    EXPECT_TRUE(
        decode<NativeChromeMarker>(R"({"platform":"ios","protocol":1,"place":null})").place.isClear());
    // An empty string is a value that was set, not another way to clear the place.
    EXPECT_EQ(decode<NativeChromeMarker>(R"({"platform":"ios","protocol":1,"place":""})").place.value(), "");
    EXPECT_EQ(decodeFailure<NativeChromeMarker>(R"({"platform":"ios","protocol":1,"place":4})"),
              "place: expected a string");
}

TEST(CoreRecords, EngineErrorKeepsCodesOutsideTheTable) {
    // The code is held as plain text, so a word unknown to BridgeErrorCode survives decoding and
    // is written back unchanged. Turning it into the enumeration is a separate step that yields
    // nothing here.
    auto error = decode<EngineError>(R"({"code":"wrong_secret","message":"Try again."})");
    EXPECT_EQ(error.code, "wrong_secret");
    EXPECT_FALSE(error.data);
    EXPECT_FALSE(fromRawValue<BridgeErrorCode>(error.code));
    EXPECT_EQ(toJSON(error), Json::parse(R"({"code":"wrong_secret","message":"Try again."})"));

    // An empty data object isn't the same as no data: the two errors compare unequal, and the
    // empty object is written out.
    auto withData = decode<EngineError>(R"({"code":"wrong_secret","message":"Try again.","data":{}})");
    EXPECT_NE(error, withData);
    EXPECT_EQ(toJSON(withData)["data"], Json::object());
    // Data has to be an object, so an array is refused.
    EXPECT_THROW(decode<EngineError>(R"({"code":"x","message":"y","data":[1]})"), DecodeError);
}

TEST(CoreRecords, BridgeErrorCodesAreTheFourteenSnakeCaseCodes) {
    EXPECT_EQ(fromRawValue<BridgeErrorCode>("invalid_args"), BridgeErrorCode::invalidArgs);
    EXPECT_EQ(fromRawValue<BridgeErrorCode>("page_gone"), BridgeErrorCode::pageGone);
    EXPECT_FALSE(fromRawValue<BridgeErrorCode>(""));
    // The name of the C++ case isn't accepted in place of the snake case word.
    EXPECT_FALSE(fromRawValue<BridgeErrorCode>("invalidArgs"));
    auto all = allCases<BridgeErrorCode>();
    ASSERT_EQ(all.size(), 14u);
    // The first, twelfth and last codes fix the order along with the count, so inserting or moving
    // a case ahead of one of them shows up here.
    EXPECT_EQ(rawValue(all.front()), "engine_not_ready");
    EXPECT_EQ(rawValue(all[11]), "unavailable");
    EXPECT_EQ(rawValue(all.back()), "failed");
}

TEST(CoreRecords, ListDiffLeavesOutWhatItDoesNotCarry) {
    const char* bare = R"({"total":120,"complete":false,"start":40})";
    auto diff = decode<ListDiff>(bare);
    // Tests whether the members are present, not whether they are empty. Any one of the four being
    // set would make the expression true.
    EXPECT_FALSE(diff.reset || diff.order || diff.upsert || diff.remove);
    EXPECT_EQ(toJSON(diff), Json::parse(bare));

    // Creates an upsert that is present but has no rows. That differs from leaving it out, so the
    // diffs are unequal and an empty object is written.
    diff.upsert.emplace();
    EXPECT_NE(diff, decode<ListDiff>(bare));
    EXPECT_EQ(toJSON(diff)["upsert"], Json::object());
}

TEST(CoreRecords, DecodingErrorsNameThePathDownIntoTheRows) {
    // The row is complete except for the card in its style. The expected path goes through the
    // dictionary key n1, then style, then card, giving upsert.n1.style.card.
    const char* diff =
        R"({"total":1,"complete":true,"start":0,"upsert":{"n1":{"id":"n1","title":"","icon":null,
        "kind":"document","excerpt":"","cover":{"kind":"none"},
        "style":{"font":"system","width":"normal","background":"paper","accent":"ember"},
        "starred":false,"createdAt":0,"updatedAt":0,"tags":[],"encrypted":false,"archived":false,
        "inTrash":false,"sync":"saved","h":"n1-0"}}})";
    EXPECT_EQ(decodeFailure<ListDiff>(diff), "upsert.n1.style.card: missing");
}

TEST(CoreRecords, WindowsWatchValuesAndPointersAreRequiredFields) {
    EXPECT_EQ(roundTrip<ListWindow>(R"({"start":0,"count":200})"), Json::parse(R"({"start":0,"count":200})"));
    EXPECT_EQ(decodeFailure<ListWindow>(R"({"start":0})"), "count: missing");
    EXPECT_EQ(decode<WatchValue>(R"({"sub":"v7"})").sub, "v7");
    // A null in a required field gives the reason "null", where the missing count above gives
    // "missing".
    EXPECT_EQ(decodeFailure<BigBatchPointer>(R"({"bodyId":null})"), "bodyId: null");
}

TEST(CommonArguments, EmptyArgsReadsAnythingAndWritesAnEmptyObject) {
    // The input isn't looked at for its form: arrays, numbers and null decode as well as objects
    // do. The hashes must agree too, so nothing of the input may be kept in the value.
    for (const char* any : {"[]", "\"x\"", "0", "null", "{\"a\":1}", "true"}) {
        EXPECT_NO_THROW(decode<EmptyArgs>(any)) << any;
        EXPECT_EQ(hashValue(decode<EmptyArgs>(any)), hashValue(EmptyArgs{}));
    }
    EXPECT_EQ(encode(EmptyArgs{}), "{}");
    EXPECT_EQ(EmptyArgs{}, EmptyArgs{});
}

TEST(CommonArguments, SpaceNoteIdAndPictureRecords) {
    // An absent space leaves its key out, whereas the absent html further down is written as null.
    // The two records differ in this, and a change to either alters what is sent.
    EXPECT_EQ(encode(SpaceArgs{}), "{}");
    EXPECT_FALSE(decode<SpaceArgs>(R"({"space":null})").space);
    EXPECT_EQ(decode<SpaceArgs>(R"({"space":"personal"})").space, "personal");
    EXPECT_EQ(decodeFailure<NoteIdArgs>("{}"), "id: missing");
    EXPECT_EQ(decodeFailure<NotePictureArgs>(R"({"id":"n1","title":7})"), "title: expected a string");

    auto picture = decode<NotePictureResult>("{}");
    EXPECT_FALSE(picture.html);
    EXPECT_EQ(encode(picture), R"({"html":null})");
}

TEST(CommonArguments, SyncMarksAreExactWords) {
    EXPECT_EQ(fromRawValue<SyncMark>("conflict"), SyncMark::conflict);
    // A capital letter or a trailing space is enough to make a word unknown; the answer is then
    // empty rather than a fallback mark.
    for (const char* word : {"Saved", "saved ", "pending", ""})
        EXPECT_FALSE(fromRawValue<SyncMark>(word)) << word;
    EXPECT_EQ(rawValue(allCases<SyncMark>()[1]), "waiting");
}

TEST(CommonArguments, TextLayoutResultNeedsItsLines) {
    EXPECT_EQ(decodeFailure<TextLayoutResult>("{}"), "lines: missing");
    // One line with no texts in it and no lines at all are different layouts, so an empty inner
    // array must not be dropped.
    auto oneEmptyLine = decode<TextLayoutResult>(R"({"lines":[[]]})");
    auto noLines = decode<TextLayoutResult>(R"({"lines":[]})");
    EXPECT_NE(oneEmptyLine, noLines);
    // Both indices count from zero: the second line, its first element.
    EXPECT_EQ(decodeFailure<TextLayoutResult>(R"({"lines":[["a"],[1]]})"), "lines[1][0]: expected a string");
}

// How the cover, style and preview lines of a card decode.
struct CardCase {
    // Also steers the test: a name starting with style or cover picks the record to decode, and
    // any other name means a preview line. It serves as the test's name too, so it must be unique
    // and keep to letters, digits and underscores.
    const char* name;
    const char* json;
    const char* failure; // nothing when the record decodes
};

class CardRecordDecoding : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardRecordDecoding, Decodes) {
    const auto& c = GetParam();
    std::string text = c.json;
    std::string outcome;
    // A new case with a misspelled prefix falls through to PreviewLine and is then judged by the
    // wrong record's rules.
    if (std::string(c.name).starts_with("style"))
        outcome = decodeFailure<CardStyle>(text.c_str());
    else if (std::string(c.name).starts_with("cover"))
        outcome = decodeFailure<CardCover>(text.c_str());
    else
        outcome = decodeFailure<PreviewLine>(text.c_str());
    // A null failure stands for success and is compared with the word that decodeFailure returns
    // in that case.
    EXPECT_EQ(outcome, c.failure ? c.failure : "decoded");
}

// Pairs each small JSON text with its exact message. 2.5 is refused where 2.0 passes, since a zero
// fraction counts as whole, and a capital T doesn't satisfy the key t. The closing lambda names
// each test after its case, so a failure report shows which row broke.
INSTANTIATE_TEST_SUITE_P(
    NoteCards, CardRecordDecoding,
    ::testing::Values(
        CardCase{"styleFiveRequired", R"({"font":"x","width":"w","background":"b","accent":"a","card":"c"})",
                 nullptr},
        CardCase{"styleWithoutCard", R"({"font":"x","width":"w","background":"b","accent":"a"})",
                 "card: missing"},
        CardCase{"styleBlurNotBool",
                 R"({"font":"x","width":"w","background":"b","accent":"a","card":"c","blur":1})",
                 "blur: expected a boolean"},
        CardCase{"coverNullValue", R"({"kind":"color","value":null})", nullptr},
        CardCase{"coverWithoutKind", R"({"value":"art-03"})", "kind: missing"},
        CardCase{"previewTwoKeys", R"({"t":"paragraph","x":"Hello"})", nullptr},
        CardCase{"previewFractionLevel", R"({"t":"heading","x":"H","l":2.5})", "l: expected an integer"},
        CardCase{"previewWholeLevel", R"({"t":"heading","x":"H","l":2.0})", nullptr},
        CardCase{"previewRows", R"({"t":"table","x":"","rows":[["a","b"],[]]})", nullptr},
        CardCase{"previewCapitalKeys", R"({"T":"table","x":""})", "t: missing"},
        CardCase{"previewCheckedNumber", R"({"t":"todo","x":"","c":1})", "c: expected a boolean"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommonArguments, CardRecordsLeaveAbsentOptionalsOutAndKeepTheirValues) {
    // Rows with a capital letter is an unknown key and is ignored. The expected rows come from the
    // lowercase key alone, and its second, empty row is kept.
    auto line = decode<PreviewLine>(R"({"t":"table","x":"","rows":[["a","b"],[]],"Rows":[["z"]]})");
    ASSERT_TRUE(line.rows);
    EXPECT_EQ(line.rows->size(), 2u);
    EXPECT_EQ((*line.rows)[0], (std::vector<std::string>{"a", "b"}));
    // The optionals that were not given are absent from the text, not written as null.
    EXPECT_EQ(encode(line), R"({"rows":[["a","b"],[]],"t":"table","x":""})");
    // A null value is accepted on reading but counts as absent, so it isn't written back.
    EXPECT_EQ(encode(decode<CardCover>(R"({"kind":"none","value":null})")), R"({"kind":"none"})");
}
