/*
 * Builds a Spelling on its own thread and forwards questions to it. The constructor starts the
 * work, and made() collects the result when the first question comes.
 */
#include "platform/BackgroundSpelling.hpp"

namespace quorin {

BackgroundSpelling::BackgroundSpelling(Make make, RunLoop& loop, std::function<void()> loaded) {
    making = std::async(std::launch::async, [make = std::move(make), &loop, loaded = std::move(loaded),
                                             alive = std::weak_ptr<bool>(alive)] {
        auto made = make();
        loop.post([loaded, alive] {
            if (alive.lock()) loaded();
        });
        return made;
    });
}

BackgroundSpelling::~BackgroundSpelling() {
    alive.reset();
    // The thread uses the loop by reference, so it must finish before this object goes.
    if (making.valid()) making.wait();
}

Spelling& BackgroundSpelling::made() {
    std::lock_guard guard(lock);
    // A future gives its result once; the lock lets one caller take it and the others find it
    // stored.
    if (!spelling) spelling = making.get();
    return *spelling;
}

std::vector<std::string> BackgroundSpelling::languages() {
    return made().languages();
}

bool BackgroundSpelling::knows(const std::string& word, const std::string& language) {
    return made().knows(word, language);
}

std::vector<std::string> BackgroundSpelling::guesses(const std::string& word, const std::string& language) {
    return made().guesses(word, language);
}

void BackgroundSpelling::learn(const std::string& word) {
    made().learn(word);
}

} // namespace quorin
