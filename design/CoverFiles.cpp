/*
 * Answers picture and colour lookups from memory and fills the gaps in the background. A miss goes
 * through ask into a queue, flush hands the queue to the loader in chunks, answered stores colours
 * and starts downloads, and fetch decodes in the background before keep stores the picture. The
 * asked set ties these together: a key in it is not queued again until a loader failure, an
 * eviction or relieve takes it out. Loader and download callbacks hold the shared state, so it can
 * outlive the CoverFiles object.
 */
#include "design/CoverFiles.hpp"

#include "design/CoverArt.hpp"
#include "design/CoverDownloads.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/WorkQueue.hpp"

#include <algorithm>
#include <atomic>

namespace quorin {

CoverFiles::CoverFiles(RunLoop& loop, Fetcher fetcher, Decoder decoder, Background background,
                       CoverArtCache* artCache)
    : state(std::make_shared<State>(loop, std::move(fetcher), std::move(decoder), std::move(background),
                                    artCache)) {}

namespace {

std::atomic<bool> sharedMade = false;

} // namespace

CoverFiles& CoverFiles::shared() {
    // Statics are destroyed in reverse order, so the store goes before the queue, client and loop
    // it refers to.
    static GLibRunLoop loop;
    // A session of its own: no cookies, no credentials, nothing shared with the pages' fetches.
    static SoupHttpClient client(
        loop, [] { return false; }, "Quorin covers");
    static WorkQueue decoding("com.quorin.covers", 2);
    static CoverFiles store(
        loop, coverFetcher(client, loop, {}), decodeCoverImage,
        [](std::function<void()> work) { decoding.post(std::move(work)); }, &CoverArtCache::shared());
    sharedMade = true;
    return store;
}

void CoverFiles::relieveShared() {
    // Checked first so that relief does not build a whole store just to empty it; the store's own
    // relieve covers the art cache too.
    if (sharedMade)
        shared().relieve();
    else
        CoverArtCache::shared().relieve();
}

std::optional<ui::Image> CoverFiles::image(const std::string& key) {
    // Noted before the lookup, so a miss also marks the reader. One signal serves all keys: any
    // picture's arrival notifies it.
    ui::ReadTracker::noteRead(state->imagesChanged);
    if (const auto found = state->images.find(key); found != state->images.end()) return found->second;
    state->ask(key);
    return std::nullopt;
}

std::optional<CoverFiles::Colors> CoverFiles::colors(const std::string& key) {
    ui::ReadTracker::noteRead(state->colorsChanged);
    if (const auto found = state->colors.find(key); found != state->colors.end()) return found->second;
    state->ask(key);
    return std::nullopt;
}

std::size_t CoverFiles::count() const {
    ui::ReadTracker::noteRead(state->imagesChanged);
    return state->images.size();
}

void CoverFiles::relieve() {
    for (const auto& key : state->order)
        state->asked.erase(key);
    state->order.clear();
    state->images.clear();
    state->imagesChanged->notify();
    state->colors.clear();
    state->colorsChanged->notify();
    if (state->artCache) state->artCache->relieve();
}

void CoverFiles::State::ask(const std::string& key) {
    // With no loader the key is not marked, so a lookup after setLoader can still ask for it.
    if (!loader || !asked.insert(key).second) return;
    queue.push_back(key);
    if (flushing) return;
    flushing = true;
    // Keys asked later in the same turn join the queue that this one post will flush.
    loop.post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->flush();
    });
}

void CoverFiles::State::flush() {
    // Cleared before the loader runs, so a key asked during those calls schedules a flush of its
    // own.
    flushing = false;
    const std::vector<std::string> batch = std::move(queue);
    queue.clear();
    if (!loader || batch.empty()) return;
    // 250 keys go out as 100, 100 and 50.
    for (std::size_t at = 0; at < batch.size(); at += chunkSize) {
        std::vector<std::string> chunk(batch.begin() + long(at),
                                       batch.begin() + long(std::min(batch.size(), at + chunkSize)));
        loader(chunk, [self = shared_from_this(), chunk](std::optional<Answer> answer) {
            self->answered(chunk, std::move(answer));
        });
    }
}

void CoverFiles::State::answered(const std::vector<std::string>& chunk, std::optional<Answer> answer) {
    if (!answer) {
        for (const auto& key : chunk)
            asked.erase(key);
        return;
    }
    // A faulty engine may answer with keys nobody asked: one answer uses at most a chunk's worth
    // of entries, the asked keys first, so it cannot start unbounded downloads or fill the colours.
    const std::set<std::string> wanted(chunk.begin(), chunk.end());
    std::vector<const std::pair<std::string, Link>*> used;
    for (const auto& entry : *answer)
        if (wanted.contains(entry.first)) used.push_back(&entry);
    for (const auto& entry : *answer)
        if (!wanted.contains(entry.first) && used.size() < chunkSize) used.push_back(&entry);
    // Only repeated keys in the answer can push the asked entries past the limit.
    if (used.size() > chunkSize) used.resize(chunkSize);
    // Back in the answer's own order.
    std::sort(used.begin(), used.end());
    bool colorsTouched = false;
    for (const auto* entry : used) {
        const auto& [key, link] = *entry;
        if (link.paper && link.ink) {
            colors[key] = Colors{*link.paper, *link.ink};
            colorsTouched = true;
        }
        if (link.url) fetch(key, *link.url);
    }
    if (colorsTouched) colorsChanged->notify();
}

void CoverFiles::State::fetch(const std::string& key, const std::string& url) {
    fetcher(url, [self = shared_from_this(), key](std::optional<Bytes> bytes) {
        // A failed download stays asked: the picture is not tried again.
        if (!bytes) return;
        // Shared, so that copying the work closure does not copy the picture's bytes.
        auto shared = std::make_shared<Bytes>(std::move(*bytes));
        self->background([self, key, shared] {
            // Only decoder and loop are used on this thread; the maps change back on the main
            // loop.
            auto image = self->decoder(*shared);
            self->loop.post([self, key, image = std::move(image)] {
                if (image) self->keep(key, *image);
            });
        });
    });
}

void CoverFiles::State::keep(const std::string& key, ui::Image image) {
    // A key that arrives twice keeps its first place and is listed once.
    if (!images.contains(key)) order.push_back(key);
    images.insert_or_assign(key, std::move(image));
    bool colorsTouched = false;
    // The 61st picture pushes out the earliest arrival with its colours and asked mark, so a later
    // lookup can fetch it again.
    while (order.size() > cap) {
        const std::string oldest = order.front();
        order.erase(order.begin());
        images.erase(oldest);
        // The erase stands first because || would skip it once colorsTouched is true.
        colorsTouched = colors.erase(oldest) > 0 || colorsTouched;
        asked.erase(oldest);
    }
    imagesChanged->notify();
    if (colorsTouched) colorsChanged->notify();
}

} // namespace quorin
