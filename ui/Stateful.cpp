#include "ui/Stateful.hpp"

#include "ui/ModifierNode.hpp"

namespace quorin::ui {

namespace {

class StatefulNode final : public ViewNode {
  public:
    StatefulNode(std::string identity, std::function<View(const StateScope&)> body)
        : id(std::move(identity)), body(std::move(body)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return built(environment)->sizeThatFits(proposal, childEnvironment(environment));
    }
    void placeChildren(Placed& self) const override {
        if (self.environment.host)
            self.environment.host->keepState(childEnvironment(self.environment).statePath);
        placeChild(self, built(self.environment), self.frame);
    }
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return built(environment)->explicitGuide(guide, size, childEnvironment(environment));
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return built(environment)->explicitGuide(guide, size, childEnvironment(environment));
    }
    std::optional<std::string> explicitIdentity() const override { return id; }
    // State below is named within this view's, so equal ids in different owners stay apart.
    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        inner.statePath = environment.statePath + "/" + id;
        return inner;
    }

  private:
    // Stacks ask a child its size several times per layout: the body is built once per update
    // and environment.
    ViewNodePtr built(const Environment& environment) const {
        const HostContext* host = environment.host.get();
        if (host && cache.body && cache.host == host && cache.generation == host->generation() &&
            cache.environment == environment)
            return cache.body;
        const Environment inner = childEnvironment(environment);
        const StateScope scope(inner.statePath, inner);
        ViewNodePtr made = body(scope).node();
        if (host) cache = {host, host->generation(), environment, made};
        return made;
    }

    struct Cache {
        const HostContext* host = nullptr;
        std::uint64_t generation = 0;
        Environment environment;
        ViewNodePtr body;
    };

    std::string id;
    std::function<View(const StateScope&)> body;
    mutable Cache cache;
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
