/*
 * Answers line-break queries from a cache and gathers the misses into batched asynchronous
 * requests. A miss is queued under its style and the first one posts a flush to the loop; the
 * flush cuts the queue into chunks and starts one ask() coroutine for each. An answer goes into
 * the slots, a failure makes the texts askable again. Posted work and coroutines hold the shared
 * state weakly, so they end quietly once the layout is gone.
 */
#include "design/WebLineLayout.hpp"

#include "platform/GLibRunLoop.hpp"

#include <cmath>

namespace quorin {

namespace {

// Styles are compared exactly as map keys, so nearly equal numbers must become the same number:
// 320.126 in steps of 100 gives 320.13.
double roundTo(double value, double steps) {
    return std::round(value * steps) / steps;
}

} // namespace

WebLineLayout::Style WebLineLayout::Style::make(Family family, double size, double lineHeight, double weight,
                                                double letterSpacing, double width, Wrap wrap, bool pre,
                                                std::optional<int> clamp) {
    return {family,
            roundTo(size, 1000),
            roundTo(lineHeight, 1000),
            weight,
            roundTo(letterSpacing, 1000),
            roundTo(width, 100),
            wrap,
            pre,
            clamp};
}

std::optional<WebLineLayout::Style::Family> WebLineLayout::Style::familyFromRaw(std::string_view raw) {
    if (raw == "sans") return Family::sans;
    if (raw == "display") return Family::display;
    return std::nullopt;
}

std::optional<WebLineLayout::Style::Wrap> WebLineLayout::Style::wrapFromRaw(std::string_view raw) {
    if (raw == "pretty") return Wrap::pretty;
    if (raw == "wrap") return Wrap::wrap;
    if (raw == "balance") return Wrap::balance;
    return std::nullopt;
}

std::string_view WebLineLayout::Style::rawValue(Family family) {
    return family == Family::display ? "display" : "sans";
}

std::string_view WebLineLayout::Style::rawValue(Wrap wrap) {
    switch (wrap) {
    case Wrap::wrap:
        return "wrap";
    case Wrap::balance:
        return "balance";
    case Wrap::pretty:
        break;
    }
    return "pretty";
}

WebLineLayout::WebLineLayout(RunLoop& loop) : state(std::make_shared<State>(loop)) {}

WebLineLayout& WebLineLayout::shared() {
    // Declared before the instance, so it is destroyed after it; the instance's state keeps a
    // reference to the loop.
    static GLibRunLoop loop;
    static WebLineLayout instance(loop);
    return instance;
}

void WebLineLayout::setRequester(Requester requester) {
    state->requester = std::move(requester);
}

void WebLineLayout::Slot::set(std::optional<Lines> lines) {
    if (value.set(std::move(lines))) readers->notify();
}

std::shared_ptr<WebLineLayout::Slot> WebLineLayout::State::slot(const Key& key) {
    auto& held = answered[key];
    if (!held) held = std::make_shared<Slot>();
    return held;
}

std::shared_ptr<const WebLineLayout::Slot> WebLineLayout::slot(const std::string& text, const Style& style) {
    return state->slot(Key{text, style});
}

std::optional<WebLineLayout::Lines> WebLineLayout::lines(const std::string& text, const Style& style) {
    Key key{text, style};
    const std::shared_ptr<Slot> held = state->slot(key);
    // Reading through lines() registers the view being built even when there is no answer yet,
    // which is how it gets redrawn later.
    if (held->lines()) return held->lines();
    if (!state->requester) return std::nullopt;
    // A text stays in asked after it is queued, so repeated reads while the answer is pending do
    // not request it again.
    if (state->asked.contains(key)) return std::nullopt;
    state->asked.insert(key);
    state->queue[style].push_back(text);
    if (!state->flushing) {
        state->flushing = true;
        state->loop.post([weak = std::weak_ptr<State>(state)] { flush(weak); });
    }
    return std::nullopt;
}

void WebLineLayout::State::relieve() {
    // The map is emptied before any slot is cleared, so a reader that asks again in response gets
    // a fresh slot and does not disturb this loop. Dropped slots receive no later answers; a
    // watcher has to fetch the new one.
    auto dropped = std::exchange(answered, {});
    answeredCount = 0;
    asked.clear();
    for (auto& [key, slot] : dropped)
        if (slot->held()) slot->set(std::nullopt);
}

void WebLineLayout::relieve() {
    state->relieve();
}

void WebLineLayout::flush(const std::weak_ptr<State>& weak) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    // Cleared before anything else, so a text queued from here on posts its own flush.
    state->flushing = false;
    auto taken = std::exchange(state->queue, {});
    if (!state->requester) return;
    for (auto& [style, texts] : taken) {
        // With a batch of 64, 150 texts of one style go out as 64, 64 and 22.
        for (std::size_t first = 0; first < texts.size(); first += batch) {
            const std::size_t last = std::min(texts.size(), first + batch);
            std::vector<std::string> chunk(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                           texts.begin() + static_cast<std::ptrdiff_t>(last));
            spawn(state->loop, ask(weak, state->requester, style, std::move(chunk)));
        }
    }
}

Task<void> WebLineLayout::ask(std::weak_ptr<State> weak, Requester requester, Style style,
                              std::vector<std::string> texts) {
    std::vector<Lines> answers;
    bool failed = false;
    try {
        std::vector<std::string> sent = texts;
        Task<std::vector<Lines>> call = requester(style, std::move(sent));
        answers = co_await std::move(call);
    } catch (...) {
        failed = true;
    }
    const std::shared_ptr<State> state = weak.lock();
    if (!state) co_return;
    // Answers are matched to texts by index, so a list of another length counts as a failure as a
    // whole.
    if (failed || answers.size() != texts.size()) {
        state->forget(style, texts);
        co_return;
    }
    state->store(style, texts, std::move(answers));
}

void WebLineLayout::State::forget(const Style& style, const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        asked.erase(Key{text, style});
}

void WebLineLayout::State::store(const Style& style, const std::vector<std::string>& texts,
                                 std::vector<Lines> answers) {
    // At 5950 answers, 64 more would exceed 6000, so the cache is emptied first and then holds
    // only the new ones.
    if (answeredCount + answers.size() > cap) relieve();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::shared_ptr<Slot> held = slot(Key{texts[i], style});
        if (!held->held()) ++answeredCount;
        held->set(std::move(answers[i]));
    }
}

} // namespace quorin
