// A notes list of 1,000 rows, as the list view delivers it: decoding its JSON text into
// contract records through a tree and straight from the text, encoding them back, and
// comparing two equal values. The floors: parsing the same text into a plain JSON document
// (what the tree decoder pays first), and walking every value of it with simdjson's On-Demand
// reader without keeping anything (what the direct decoder cannot go below).
#include "engine/contract/ContractDirect.hpp"

#include <benchmark/benchmark.h>

#include <string>

using namespace quorin::contract;

namespace {

NoteRow makeRow(int i) {
    auto id = "n" + std::to_string(i);
    std::vector<PreviewLine> preview{
        PreviewLine{
            .t = "heading", .x = "Weekly plan " + std::to_string(i), .l = 1, .c = {}, .d = {}, .rows = {}},
        PreviewLine{.t = "paragraph",
                    .x = "Notes from the planning call and what follows from it",
                    .l = {},
                    .c = {},
                    .d = {},
                    .rows = {}},
        PreviewLine{.t = "todo", .x = "Send the summary", .l = {}, .c = i % 2 == 0, .d = {}, .rows = {}},
    };
    // The times differ in form as well as value: row 1 gets an `updatedAt` of 1700000002000.5, so
    // odd rows carry a fraction, while its `h` is built from whole numbers as n1-1700000002000.
    return NoteRow{
        .id = id,
        .title = "Weekly plan " + std::to_string(i),
        .icon = i % 3 == 0 ? std::optional<std::string>("📝") : std::nullopt,
        .kind = "document",
        .excerpt = "Notes from the planning call and what follows from it for the next two weeks",
        .preview = std::move(preview),
        .shape = std::nullopt,
        .cover = CardCover{.kind = "art", .value = "art-03"},
        .style = CardStyle{.font = "system",
                           .width = "normal",
                           .background = "paper",
                           .accent = "ember",
                           .card = "plain",
                           .backdrop = {},
                           .sheet = {},
                           .text = {},
                           .separator = {},
                           .blur = {}},
        .starred = i % 5 == 0,
        .createdAt = 1.7e12 + i * 1000.0,
        .updatedAt = 1.7e12 + i * 2000.5,
        .folder = FolderChip{.id = "f" + std::to_string(i % 12), .name = "Projects", .color = "orange"},
        .tags = {TagChip{.id = "t1", .name = "Planning", .color = "amber"},
                 TagChip{.id = "t2", .name = "Team", .color = "violet"}},
        .encrypted = false,
        .archived = false,
        .inTrash = false,
        .deletedAt = std::nullopt,
        .sync = SyncMark::saved,
        .h = id + "-" + std::to_string(1700000000000 + i * 2000),
    };
}

// Describes the complete list as one reset: all 1,000 rows, starting at 0, with nothing to remove.
ListDiff makeList() {
    // `order` and `upsert` start as empty containers, not as nullopt, because the loop below
    // writes through them.
    ListDiff diff{.reset = true,
                  .total = 1000,
                  .complete = true,
                  .start = 0,
                  .order = std::vector<std::string>{},
                  .upsert = std::map<std::string, NoteRow>{},
                  .remove = std::nullopt};
    for (int i = 0; i < 1000; ++i) {
        auto row = makeRow(i);
        // The id is copied before the row is moved into the map on the next line. The map sorts
        // its keys as text, n10 before n2, so only `order` keeps the rows in numeric order.
        diff.order->push_back(row.id);
        diff.upsert->emplace(row.id, std::move(row));
    }
    return diff;
}

// Built on the first call and shared by reference afterwards, so callers must not expect a fresh
// value.
const ListDiff& list() {
    static const ListDiff value = makeList();
    return value;
}

// Encoded from the same value that the encode, equality and hash benchmarks use, so text and
// records describe the same list.
const std::string& listText() {
    static const std::string text = encode(list());
    return text;
}

// The parsed document is a temporary, so freeing it is part of each measured iteration.
void BM_NotesListParseJSON(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(listText()));
    // Reports throughput over the length of the text. The other text benchmarks count the same
    // bytes, which makes their rates directly comparable.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listText().size()));
}
BENCHMARK(BM_NotesListParseJSON)->Unit(benchmark::kMillisecond);

// Each iteration decodes the whole text into a new ListDiff and destroys it again, so allocating
// and freeing the records is included.
void BM_NotesListDecode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decode<ListDiff>(listText()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listText().size()));
}
BENCHMARK(BM_NotesListDecode)->Unit(benchmark::kMillisecond);

// Same text and same result type as the tree decoder above, so the difference between the two is
// the cost of the route taken.
void BM_NotesListDecodeDirect(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeDirect<ListDiff>(listText()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listText().size()));
}
BENCHMARK(BM_NotesListDecodeDirect)->Unit(benchmark::kMillisecond);

// Yields only a validity flag, so no records are built or freed here.
void BM_NotesListWalkOnDemand(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(direct::isValid(listText()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listText().size()));
}
BENCHMARK(BM_NotesListWalkOnDemand)->Unit(benchmark::kMillisecond);

// Goes from records to text. The bytes counted are those produced, since listText() is the
// encoding of this same value.
void BM_NotesListEncode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(encode(list()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listText().size()));
}
BENCHMARK(BM_NotesListEncode)->Unit(benchmark::kMillisecond);

// Two equal values: every field of every row is compared.
void BM_NotesListEquality(benchmark::State& state) {
    // Copied before the timed loop, so the cost of copying is left out. The copy has its own
    // strings and containers, and being equal it offers no early difference to stop at.
    const ListDiff copy = list();
    for (auto _ : state)
        benchmark::DoNotOptimize(list() == copy);
}
BENCHMARK(BM_NotesListEquality)->Unit(benchmark::kMillisecond);

// Hashes the whole 1,000-row value once per iteration; the time shown is per list, not per row.
void BM_NotesListHash(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hashValue(list()));
}
BENCHMARK(BM_NotesListHash)->Unit(benchmark::kMillisecond);

} // namespace
