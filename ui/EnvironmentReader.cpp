#include "ui/EnvironmentReader.hpp"

#include <mutex>

namespace quorin::ui {

namespace {

// Layout asks a view for its size several times per pass, so the bodies of the last few
// environments are kept: the same body keeps the measurements its views remember.
class EnvironmentReaderNode final : public ViewNode {
  public:
    explicit EnvironmentReaderNode(std::function<View(const Environment&)> body) : body(std::move(body)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return content(environment)->sizeThatFits(proposal, environment);
    }
    void placeChildren(Placed& self) const override {
        placeChild(self, content(self.environment), self.frame);
    }
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return content(environment)->explicitGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return content(environment)->explicitGuide(guide, size, environment);
    }

  private:
    struct Memo {
        Environment environment;
        ViewNodePtr content;
    };
    static constexpr std::size_t memoSize = 4;

    ViewNodePtr content(const Environment& environment) const {
        {
            std::lock_guard lock(mutex);
            for (const Memo& memo : memos)
                if (memo.environment == environment) return memo.content;
        }
        // Built outside the lock: a body may read its environment through readers of its own.
        ViewNodePtr built = body(environment).node();
        std::lock_guard lock(mutex);
        if (memos.size() < memoSize)
            memos.push_back({environment, built});
        else
            memos[next++ % memoSize] = {environment, built};
        return built;
    }

    std::function<View(const Environment&)> body;
    mutable std::mutex mutex;
    mutable std::vector<Memo> memos;
    mutable std::size_t next = 0;
};

} // namespace

View EnvironmentReader(std::function<View(const Environment&)> body) {
    return View(std::make_shared<EnvironmentReaderNode>(std::move(body)));
}

} // namespace quorin::ui
