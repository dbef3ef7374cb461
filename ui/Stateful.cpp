#include "ui/Stateful.hpp"

#include "ui/ModifierNode.hpp"

namespace quorin::ui {

namespace {

class StatefulNode final : public ViewNode {
  public:
    StatefulNode(std::string identity, std::function<View(const StateScope&)> body)
        : id(std::move(identity)), body(std::move(body)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        const Built& made = built(environment);
        return made.body->sizeThatFits(proposal, made.inner);
    }
    void placeChildren(Placed& self) const override {
        const Built& made = built(self.environment);
        if (self.environment.host) self.environment.host->keepState(made.inner.statePath);
        placeChild(self, made.body, self.frame);
    }
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        const Built& made = built(environment);
        return made.body->explicitGuide(guide, size, made.inner);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        const Built& made = built(environment);
        return made.body->explicitGuide(guide, size, made.inner);
    }
    std::optional<std::string> explicitIdentity() const override { return id; }
    // State below is named within this view's, so equal ids in different owners stay apart.
    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        inner.statePath = environment.statePath + "/" + id;
        return inner;
    }

  private:
    struct Built {
        ViewNodePtr body;
        Environment inner;
    };

    // Stacks ask a child its size several times per layout: the body is built once per update
    // and environment.
    const Built& built(const Environment& environment) const {
        const HostContext* host = environment.host.get();
        if (host && cache.made.body && cache.host == host && cache.generation == host->generation() &&
            cache.environment == environment)
            return cache.made;
        Built made{nullptr, childEnvironment(environment)};
        const StateScope scope(made.inner.statePath, made.inner);
        made.body = body(scope).node();
        Cache& into = host ? cache : scratch;
        into = {host, host ? host->generation() : 0, environment, std::move(made)};
        return into.made;
    }

    struct Cache {
        const HostContext* host = nullptr;
        std::uint64_t generation = 0;
        Environment environment;
        Built made;
    };

    std::string id;
    std::function<View(const StateScope&)> body;
    mutable Cache cache;
    // Without a host nothing is kept across calls; this only holds the last build.
    mutable Cache scratch;
};

} // namespace

StateScope::StateScope(std::string identity, const Environment& environment)
    : id(std::move(identity)), env(environment) {}

double StateScope::animated(const std::string& name, double target,
                            const std::optional<Animation>& animation) const {
    if (!env.host) return target;
    return env.host->animatedValue(id, name, target, animation);
}

View Stateful(std::string identity, std::function<View(const StateScope&)> body) {
    return View(std::make_shared<StatefulNode>(std::move(identity), std::move(body)));
}

} // namespace quorin::ui
