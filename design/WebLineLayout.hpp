#pragma once
// Where the web interface breaks a text into lines, asked of the engine in batches and kept per
// text and style. The cache never breaks lines itself: until an answer arrives a reader gets
// none and wraps natively; each entry is a slot its readers can watch for the answer.
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "ui/Observable.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class WebLineLayout {
  public:
    struct Style {
        enum class Family { sans, display };
        enum class Wrap { pretty, wrap, balance };

        Family family = Family::sans;
        double size = 0;
        double lineHeight = 0;
        // A CSS weight, stored as given.
        double weight = 400;
        double letterSpacing = 0;
        double width = 0;
        Wrap wrap = Wrap::pretty;
        bool pre = false;
        std::optional<int> clamp;

        // Rounds the sizes to 0.001 and the width to 0.01 (halves away from zero), so styles that
        // differ only below those steps share entries.
        static Style make(Family family, double size, double lineHeight, double weight, double letterSpacing,
                          double width, Wrap wrap, bool pre = false, std::optional<int> clamp = std::nullopt);

        static std::optional<Family> familyFromRaw(std::string_view raw);
        static std::optional<Wrap> wrapFromRaw(std::string_view raw);
        static std::string_view rawValue(Family family);
        static std::string_view rawValue(Wrap wrap);

        bool operator==(const Style&) const = default;
        auto operator<=>(const Style&) const = default;
    };

    using Lines = std::vector<std::string>;
    // Called with one style and 1 to 64 texts; answers one list of lines per text, in order.
    using Requester = std::function<Task<std::vector<Lines>>(Style, std::vector<std::string>)>;

    // One text's answer; absent until it is answered. Storing an equal answer tells nobody.
    // A view that reads it while it is built is drawn again when the answer changes.
    class Slot {
      public:
        const std::optional<Lines>& lines() const {
            ui::ReadTracker::noteRead(readers);
            return value.current();
        }
        [[nodiscard]] Subscription
        subscribe(std::function<void(const std::optional<Lines>&)> observer) const {
            return value.subscribe(std::move(observer));
        }

      private:
        friend class WebLineLayout;
        const std::optional<Lines>& held() const { return value.current(); }
        void set(std::optional<Lines> lines);

        Observable<std::optional<Lines>> value;
        std::shared_ptr<ui::ChangeSignal> readers = std::make_shared<ui::ChangeSignal>();
    };

    static constexpr std::size_t cap = 6000;
    static constexpr std::size_t batch = 64;

    // Flushes and the requester's calls run on `loop`, the main thread's.
    explicit WebLineLayout(RunLoop& loop);
    WebLineLayout(const WebLineLayout&) = delete;
    WebLineLayout& operator=(const WebLineLayout&) = delete;

    // The instance of the program's main loop, made on first use on the main thread.
    static WebLineLayout& shared();

    void setRequester(Requester requester);
    bool hasRequester() const { return static_cast<bool>(state->requester); }

    // The text's lines, or none while they are not answered; an unasked text is queued for the
    // next flush when there is a requester.
    std::optional<Lines> lines(const std::string& text, const Style& style);
    // The entry a reader watches, made when missing.
    std::shared_ptr<const Slot> slot(const std::string& text, const Style& style);

    // Drops every answer (their readers hear the loss) and forgets what was asked.
    void relieve();
    std::size_t count() const { return state->answeredCount; }

  private:
    struct Key {
        std::string text;
        Style style;
        auto operator<=>(const Key&) const = default;
        bool operator==(const Key&) const = default;
    };
    struct State {
        explicit State(RunLoop& loop) : loop(loop) {}
        RunLoop& loop;
        Requester requester;
        std::map<Key, std::shared_ptr<Slot>> answered;
        std::size_t answeredCount = 0;
        std::set<Key> asked;
        std::map<Style, std::vector<std::string>> queue;
        bool flushing = false;

        std::shared_ptr<Slot> slot(const Key& key);
        void relieve();
        void store(const Style& style, const std::vector<std::string>& texts, std::vector<Lines> answers);
        void forget(const Style& style, const std::vector<std::string>& texts);
    };

    static void flush(const std::weak_ptr<State>& weak);
    static Task<void> ask(std::weak_ptr<State> weak, Requester requester, Style style,
                          std::vector<std::string> texts);

    std::shared_ptr<State> state;
};

} // namespace quorin
