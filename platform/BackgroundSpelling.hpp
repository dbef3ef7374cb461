#pragma once
// A spelling whose dictionaries load on a thread of their own from the moment it is made, so
// that start-up does not wait for them: the first question waits until they are in.
#include "platform/RunLoop.hpp"
#include "platform/Spelling.hpp"

#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace quorin {

class BackgroundSpelling final : public Spelling {
  public:
    using Make = std::function<std::unique_ptr<Spelling>()>;

    // `loaded` runs on `loop` once the spelling is made, unless this object is gone by then.
    BackgroundSpelling(Make make, RunLoop& loop, std::function<void()> loaded);
    ~BackgroundSpelling() override;
    BackgroundSpelling(const BackgroundSpelling&) = delete;
    BackgroundSpelling& operator=(const BackgroundSpelling&) = delete;

    std::vector<std::string> languages() override;
    bool knows(const std::string& word, const std::string& language) override;
    std::vector<std::string> guesses(const std::string& word, const std::string& language) override;
    void learn(const std::string& word) override;

  private:
    Spelling& made();

    // Cleared when this object goes, so that a `loaded` still queued does nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::mutex lock;
    std::future<std::unique_ptr<Spelling>> making;
    std::unique_ptr<Spelling> spelling;
};

} // namespace quorin
