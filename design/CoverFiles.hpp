#pragma once
// The process's store of stored cover pictures and colours, by key. Views ask it while they are
// built; keys it does not know yet are gathered for one turn of the main loop and sent, in chunks,
// to the loader, whose answers name a download address and the cover's colours. Pictures are
// fetched, decoded off the main thread and kept, at most `cap` of them, oldest arrival out first.
// Reading a key's picture or colours marks the reading view, which is built again when they
// arrive. Main thread only.
#include "design/TokenTypes.hpp"
#include "platform/Bytes.hpp"
#include "platform/RunLoop.hpp"
#include "ui/Image.hpp"
#include "ui/Observable.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorin {

class CoverArtCache;

class CoverFiles {
  public:
    struct Link {
        std::optional<std::string> url;
        std::optional<ColorPair> paper;
        std::optional<ColorPair> ink;
    };
    struct Colors {
        ColorPair paper;
        ColorPair ink;
        bool operator==(const Colors&) const = default;
    };
    // In the loader's own order; absent: the loader failed.
    using Answer = std::vector<std::pair<std::string, Link>>;
    using Reply = std::function<void(std::optional<Answer>)>;
    // Given at most chunkSize distinct keys; answers once, on the main thread.
    using Loader = std::function<void(std::vector<std::string> keys, Reply reply)>;
    // The bytes at an address, or absent when it is refused or the download fails; answers once,
    // on the main thread.
    using Fetcher =
        std::function<void(const std::string& url, std::function<void(std::optional<Bytes>)> done)>;
    // Any thread.
    using Decoder = std::function<std::optional<ui::Image>(ByteView bytes)>;
    // Runs the work off the main thread.
    using Background = std::function<void(std::function<void()> work)>;

    static constexpr std::size_t cap = 60;
    static constexpr std::size_t chunkSize = 100;

    CoverFiles(RunLoop& loop, Fetcher fetcher, Decoder decoder, Background background,
               CoverArtCache* artCache = nullptr);

    // On the program's main loop, downloading through its own HTTP session and decoding on a
    // pool of its own; relief also empties CoverArtCache::shared().
    static CoverFiles& shared();

    std::optional<ui::Image> image(const std::string& key);
    std::optional<Colors> colors(const std::string& key);
    // The pictures held; read as a read of the pictures.
    std::size_t count() const;

    bool hasLoader() const { return state->loader != nullptr; }
    void setLoader(Loader loader) { state->loader = std::move(loader); }

    // Drops every picture and colour (and the art cache's contents); keys with a picture are
    // asked again on their next lookup.
    void relieve();
    // Relieves the shared store if it was made, and the shared art cache always.
    static void relieveShared();

  private:
    struct State : std::enable_shared_from_this<State> {
        RunLoop& loop;
        Fetcher fetcher;
        Decoder decoder;
        Background background;
        CoverArtCache* artCache;
        Loader loader;
        std::map<std::string, ui::Image> images;
        std::map<std::string, Colors> colors;
        std::set<std::string> asked;
        std::vector<std::string> queue;
        bool flushing = false;
        std::vector<std::string> order;
        std::shared_ptr<ui::ChangeSignal> imagesChanged = std::make_shared<ui::ChangeSignal>();
        std::shared_ptr<ui::ChangeSignal> colorsChanged = std::make_shared<ui::ChangeSignal>();

        State(RunLoop& loop, Fetcher fetcher, Decoder decoder, Background background, CoverArtCache* artCache)
            : loop(loop), fetcher(std::move(fetcher)), decoder(std::move(decoder)),
              background(std::move(background)), artCache(artCache) {}

        void ask(const std::string& key);
        void flush();
        void answered(const std::vector<std::string>& chunk, std::optional<Answer> answer);
        void fetch(const std::string& key, const std::string& url);
        void keep(const std::string& key, ui::Image image);
    };

    std::shared_ptr<State> state;
};

} // namespace quorin
