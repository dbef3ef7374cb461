#pragma once
// A share chooser for tests: it records what it was asked to offer and to do, and answers each
// choice with the pick the test scripted (none: the user dismissed it), at once or when the
// test answers it.
#include "shell/sharing/ShareChooser.hpp"

#include <optional>
#include <vector>

namespace quorin::testing {

class ScriptedShareChooser final : public desktop::ShareChooser {
  public:
    struct Offer {
        desktop::ShareContent content;
        std::weak_ptr<QuorinWebView> view;
        std::optional<DesktopRect> anchor;
    };
    struct Performed {
        desktop::ShareAction action;
        desktop::ShareContent content;
        std::weak_ptr<QuorinWebView> view;
    };

    void choose(const desktop::ShareContent& content, const std::shared_ptr<QuorinWebView>& view,
                std::optional<DesktopRect> anchor, std::function<void(bool picked)> done) override {
        offers.push_back({content, view, anchor});
        if (holds) {
            waiting.push_back(std::move(done));
            return;
        }
        if (pick) perform(*pick, content, view);
        done(pick.has_value());
    }
    void perform(desktop::ShareAction action, const desktop::ShareContent& content,
                 const std::shared_ptr<QuorinWebView>& view) override {
        performed.push_back({action, content, view});
    }

    // What the user picks; none dismisses the chooser.
    std::optional<desktop::ShareAction> pick;
    // Keeps choices open until answer() is called.
    bool holds = false;
    void answer(bool picked) {
        auto open = std::move(waiting);
        waiting.clear();
        for (auto& done : open)
            done(picked);
    }

    std::vector<Offer> offers;
    std::vector<Performed> performed;
    std::vector<std::function<void(bool)>> waiting;
};

} // namespace quorin::testing
