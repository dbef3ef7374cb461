/*
 * Builds a view from a body function and keeps that build for the length of one host update, so
 * repeated size and guide questions do not run the body again. Questions and placement go through
 * `built`, which rebuilds when the host, its generation or the environment differs; the answers
 * given are remembered beside the build. `relaidOut` later puts the same questions to a new build
 * and lays it out in the old frame only when the answers match. It therefore depends on an earlier
 * placement with the same host and environment.
 */
#include "ui/Stateful.hpp"

#include "ui/ModifierNode.hpp"

#include <variant>

namespace quorin::ui {

namespace {

class StatefulNode final : public ViewNode {
  public:
    StatefulNode(std::string identity, std::function<View(const StateScope&)> body)
        : id(std::move(identity)), body(std::move(body)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        const auto reading = reader(environment);
        const Built& made = built(environment);
        const Size size = made.body->sizeThatFits(proposal, made.inner);
        remember(environment, SizeAsked{proposal, size});
        return size;
    }
    void placeChildren(Placed& self) const override {
        const auto reading = reader(self.environment);
        const Built& made = built(self.environment);
        // Only placement reports the state path to the host and marks the build as placed; a mere
        // measurement does neither.
        if (self.environment.host) {
            self.environment.host->keepState(made.inner.statePath);
            cache.placed = true;
        }
        placeChild(self, made.body, self.frame);
    }
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return askGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return askGuide(guide, size, environment);
    }
    std::optional<std::string> explicitIdentity() const override { return id; }
    // State below is named within this view's, so equal ids in different owners stay apart.
    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        // An outer path of "/a" and an id of "b" give "/a/b". `reader` joins the same string, so
        // reads are recorded under the path that the state slots use.
        inner.statePath = environment.statePath + "/" + id;
        return inner;
    }

    std::optional<Placed> relaidOut(const Placed& self) const {
        const HostContext* host = self.environment.host.get();
        // The answers kept must be those of the body that was placed: a later measurement
        // alone (the host's ideal size) builds the body again without its parent's questions.
        if (!host || cache.host != host || !cache.placed || !cache.answersComplete ||
            !(cache.environment == self.environment))
            return std::nullopt;
        // Copied because the first question may rebuild the body, and `built` then replaces the
        // cache along with its list of questions.
        const std::vector<Asked> asked = cache.asked;
        // Asking also records the answers in the new build, so a later call has them to compare
        // with. If one differs, the new build stays unplaced and further calls give nullopt until
        // a layout places it.
        for (const Asked& question : asked)
            if (!answersAlike(question, self.environment)) return std::nullopt;
        // The children are left out, so that `placeChildren` fills an empty list and `self` keeps
        // its old ones.
        Placed fresh;
        fresh.view = self.view;
        fresh.identity = self.identity;
        fresh.frame = self.frame;
        fresh.environment = self.environment;
        placeChildren(fresh);
        return fresh;
    }

  private:
    struct Built {
        ViewNodePtr body;
        Environment inner;
    };
    struct SizeAsked {
        ProposedSize proposal;
        Size answer;
        bool operator==(const SizeAsked&) const = default;
    };
    template <typename Guide> struct GuideAsked {
        Guide guide;
        Size size;
        std::optional<double> answer;
        bool operator==(const GuideAsked&) const = default;
    };
    using Asked = std::variant<SizeAsked, GuideAsked<VerticalAlignment>, GuideAsked<HorizontalAlignment>>;

    std::optional<StateReads::Reader> reader(const Environment& environment) const {
        if (!environment.host) return std::nullopt;
        // The reader is constructed inside the optional and lasts as long as the caller's
        // `reading`, which covers both building the body and asking it.
        return std::optional<StateReads::Reader>(std::in_place, &environment.host->stateReads,
                                                 environment.statePath + "/" + id);
    }

    template <typename Guide>
    std::optional<double> askGuide(Guide guide, Size size, const Environment& environment) const {
        const auto reading = reader(environment);
        const Built& made = built(environment);
        const std::optional<double> answer = made.body->explicitGuide(guide, size, made.inner);
        remember(environment, GuideAsked<Guide>{guide, size, answer});
        return answer;
    }

    bool answersAlike(const Asked& question, const Environment& environment) const {
        return std::visit(
            [&](const auto& asked) {
                using Question = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Question, SizeAsked>)
                    return sizeThatFits(asked.proposal, environment) == asked.answer;
                else
                    return explicitGuide(asked.guide, asked.size, environment) == asked.answer;
            },
            question);
    }

    // What the parent asked in this update, so that a rebuilt body can be checked against it.
    void remember(const Environment& environment, const Asked& question) const {
        // Without a host the build went to `scratch`, and its answers must not be mixed with those
        // kept for a host.
        if (!environment.host || cache.host != environment.host.get()) return;
        for (const Asked& known : cache.asked)
            if (known == question) return;
        cache.asked.push_back(question);
    }

    // Stacks ask a child its size several times per layout: the body is built once per update
    // and environment.
    const Built& built(const Environment& environment) const {
        // The reference returned points into `cache` or `scratch` and holds only until the next
        // rebuild there.
        const HostContext* host = environment.host.get();
        const bool thisUpdate =
            host && cache.made.body && cache.host == host && cache.generation == host->generation();
        if (thisUpdate && cache.environment == environment) return cache.made;
        Built made{nullptr, childEnvironment(environment)};
        // The scope refers to `made.inner` without copying it, so it is valid only while the body
        // runs: `made` is moved into the cache afterwards.
        const StateScope scope(made.inner.statePath, made.inner);
        made.body = body(scope).node();
        // A build without a host goes elsewhere, so it does not push out the one a host's update
        // is using.
        Cache& into = host ? cache : scratch;
        // Asked in two environments in one update: the answers kept are only the last one's.
        const bool complete = !thisUpdate;
        // The new build starts with no questions and unplaced. If environments A and B are both
        // asked in generation 5, building for B finds the cache already of this update and marks
        // the answers incomplete, which makes `relaidOut` decline.
        into = {host, host ? host->generation() : 0, environment, std::move(made), {}, complete, false};
        return into.made;
    }

    struct Cache {
        // Only compared with the current host, never dereferenced.
        const HostContext* host = nullptr;
        std::uint64_t generation = 0;
        Environment environment;
        Built made;
        std::vector<Asked> asked;
        bool answersComplete = true;
        // This build was laid out in a tree.
        bool placed = false;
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

// The path is read from the environment the body was placed with. The view returned points into
// that child, so it lasts no longer than `placed` and its children.
std::string_view statePathOf(const Placed& placed) {
    if (!dynamic_cast<const StatefulNode*>(placed.view.get()) || placed.children.empty()) return {};
    return placed.children.front().environment.statePath;
}

std::optional<Placed> relaidOut(const Placed& placed) {
    const auto* node = dynamic_cast<const StatefulNode*>(placed.view.get());
    return node ? node->relaidOut(placed) : std::nullopt;
}

} // namespace quorin::ui
