// A protected library against a plain one holding the same notes: reading 1,000 notes of
// about 2 KiB, by an open library and by a fresh EncryptedFS each time (its name mapping and
// file keys start cold), with the floors beside them: the plain reads, the single-pass reads of
// the sealed files alone and one AES-GCM opening per note; and listing 10,000 notes: on first opening (no
// name index yet), opened again (the name index in the data folder, every note unchanged), and warm.
#include "platform/Crypto.hpp"
#include "platform/Json.hpp"
#include "platform/LocalCloudItems.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/NoteNameIndex.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

namespace fs = std::filesystem;
using namespace quorin;

constexpr int readCount = 1000;
constexpr int listCount = 10000;
constexpr std::size_t noteSize = 2048;
constexpr int repetitions = 9;
constexpr std::string_view libraryId = "01HZX3Q8V5K2M9N4P6R7S8T9AA";

std::string idOf(int index) {
    char id[32];
    std::snprintf(id, sizeof id, "01HZX3Q8V5K2M9N4P6R%07d", index);
    return id;
}

std::string noteOf(const std::string& id) {
    std::string note = R"({"id":")" + id + R"(","title":"A note","body":")";
    note.append(noteSize - note.size() - 2, 'x');
    return note + "\"}";
}

void put(const fs::path& path, ByteView bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The same notes twice: plain in one folder, sealed under opaque names in another.
struct Library {
    fs::path temp;
    fs::path plainRoot;
    fs::path sealedRoot;
    Bytes key = Bytes(32);
    std::vector<std::string> paths;

    explicit Library(int count) {
        char name[] = "/tmp/quorin-bench-XXXXXX";
        temp = ::mkdtemp(name);
        plainRoot = temp / "plain";
        sealedRoot = temp / "sealed";
        std::iota(key.begin(), key.end(), std::uint8_t{1});
        EncryptedFS sealer(std::make_shared<FolderFS>(sealedRoot, std::make_shared<LocalCloudItems>()), key);
        for (int i = 0; i < count; ++i) {
            auto id = idOf(i);
            auto path = "notes/" + id + ".qnote";
            auto note = noteOf(id);
            put(plainRoot / path, asBytes(note));
            auto stored = sealer.storedPath(path);
            put(sealedRoot / stored, sealer.sealForStore(stored, asBytes(note)));
            paths.push_back(path);
        }
    }
    ~Library() { fs::remove_all(temp); }

    std::unique_ptr<NoteNameIndex> names() const {
        return std::make_unique<NoteNameIndex>(temp / "data" / NoteNameIndex::fileName,
                                               std::string(libraryId), key);
    }

    std::shared_ptr<FolderFS> plain() const {
        return std::make_shared<FolderFS>(plainRoot, std::make_shared<LocalCloudItems>());
    }
    std::shared_ptr<FolderFS> sealed() const {
        return std::make_shared<FolderFS>(sealedRoot, std::make_shared<LocalCloudItems>());
    }
};

const Library& readLibrary() {
    static const Library library(readCount);
    return library;
}

const Library& listLibrary() {
    static const Library library(listCount);
    return library;
}

void readAll(benchmark::State& state, LibraryFS& fs, const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        auto read = fs.read(path);
        if (!read || read->data.size() != noteSize) state.SkipWithError("wrong note");
        benchmark::DoNotOptimize(read);
    }
}

void PlainReadNotes(benchmark::State& state) {
    const auto& library = readLibrary();
    auto folder = library.plain();
    for (auto _ : state)
        readAll(state, *folder, library.paths);
    state.SetItemsProcessed(state.iterations() * readCount);
}

void EncryptedReadNotes(benchmark::State& state) {
    const auto& library = readLibrary();
    auto folder = library.sealed();
    for (auto _ : state) {
        EncryptedFS encrypted(folder, library.key);
        readAll(state, encrypted, library.paths);
    }
    state.SetItemsProcessed(state.iterations() * readCount);
}

// The same library reading its notes again, as the page does while the library stays open.
void EncryptedReadNotesOpen(benchmark::State& state) {
    const auto& library = readLibrary();
    EncryptedFS encrypted(library.sealed(), library.key);
    readAll(state, encrypted, library.paths);
    for (auto _ : state)
        readAll(state, encrypted, library.paths);
    state.SetItemsProcessed(state.iterations() * readCount);
}

// The reads an encrypted read makes, without opening anything: the sealed files read in one
// pass each, as their tags allow. What the encrypted rows spend beyond this is cryptography
// and name mapping.
void SealedReadNotesUnopened(benchmark::State& state) {
    const auto& library = readLibrary();
    auto folder = library.sealed();
    EncryptedFS names(folder, library.key);
    std::vector<std::string> stored;
    for (const auto& path : library.paths)
        stored.push_back(names.storedPath(path));
    const LibraryFS::Opener none = [](Bytes&) {};
    for (auto _ : state)
        for (const auto& path : stored) {
            auto read = folder->readSealed(path, none);
            if (!read || read->data.size() <= noteSize) state.SkipWithError("wrong note");
            benchmark::DoNotOptimize(read);
        }
    state.SetItemsProcessed(state.iterations() * readCount);
}

// What no encrypted read can avoid beyond the plain one: opening each note's box with a ready key.
void GcmOpenNotes(benchmark::State& state) {
    crypto::AesGcm cipher(readLibrary().key);
    const auto nonce = Bytes(crypto::gcmNonceSize, 7);
    const auto plain = asBytes(noteOf(idOf(0)));
    Bytes box(plain.size() + crypto::gcmTagSize);
    cipher.seal(nonce, plain, {}, box);
    Bytes out(plain.size());
    for (auto _ : state)
        for (int i = 0; i < readCount; ++i) {
            if (!cipher.open(nonce, box, {}, out)) state.SkipWithError("box does not open");
            benchmark::DoNotOptimize(out.data());
        }
    state.SetItemsProcessed(state.iterations() * readCount);
}

void checkCount(benchmark::State& state, const std::vector<LibraryEntry>& entries) {
    if (entries.size() != listCount || !entries.front().path.starts_with("notes/01HZX"))
        state.SkipWithError("wrong listing");
}

void PlainListNotes(benchmark::State& state) {
    auto folder = listLibrary().plain();
    folder->list("");
    for (auto _ : state) {
        auto entries = folder->list("");
        checkCount(state, entries);
    }
}

// Opened for the first time on this device: every note file is opened to map its name back.
void EncryptedListFirst(benchmark::State& state) {
    const auto& library = listLibrary();
    auto folder = library.sealed();
    folder->list("");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(library.temp / "data");
        state.ResumeTiming();
        EncryptedFS encrypted(folder, library.key, library.names());
        auto entries = encrypted.list("");
        checkCount(state, entries);
    }
}

// Opened again: the name index names every unchanged note file.
void EncryptedListCold(benchmark::State& state) {
    const auto& library = listLibrary();
    auto folder = library.sealed();
    EncryptedFS(folder, library.key, library.names()).list("");
    for (auto _ : state) {
        EncryptedFS encrypted(folder, library.key, library.names());
        auto entries = encrypted.list("");
        checkCount(state, entries);
    }
}

void EncryptedListWarm(benchmark::State& state) {
    const auto& library = listLibrary();
    EncryptedFS encrypted(library.sealed(), library.key);
    encrypted.list("");
    for (auto _ : state) {
        auto entries = encrypted.list("");
        checkCount(state, entries);
    }
}

// What a cold mapping spends on one note beside reading it: its opaque name, opening its
// envelope (file key derivation included) and parsing it for its id.
void NoteOpaqueName(benchmark::State& state) {
    const auto& library = readLibrary();
    EncryptedFS encrypted(library.sealed(), library.key);
    auto id = idOf(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(encrypted.opaqueName(EncryptedFS::OpaqueKind::note, id));
}

void NoteOpen(benchmark::State& state) {
    const auto& library = readLibrary();
    EncryptedFS encrypted(library.sealed(), library.key);
    auto stored = encrypted.storedPath(library.paths.front());
    auto sealed = encrypted.sealForStore(stored, asBytes(noteOf(idOf(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(encrypted.openFromStore(stored, sealed));
}

void NoteParse(benchmark::State& state) {
    auto note = noteOf(idOf(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(note));
}

} // namespace

BENCHMARK(NoteOpaqueName)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoteOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoteParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainReadNotes)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly();
BENCHMARK(EncryptedReadNotes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();
BENCHMARK(EncryptedReadNotesOpen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();
BENCHMARK(SealedReadNotesUnopened)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();
BENCHMARK(GcmOpenNotes)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly();
BENCHMARK(PlainListNotes)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly();
BENCHMARK(EncryptedListFirst)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();
BENCHMARK(EncryptedListCold)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly();
BENCHMARK(EncryptedListWarm)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly();
