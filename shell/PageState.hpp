#pragma once
// What a page last reported about its chrome: which menu commands it refuses or checks and a
// few flags the menus retitle or hide items by. The shell keeps one per web view and never
// derives one itself. Main thread only.
#include "platform/Json.hpp"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quorin {

class QuorinWebView;

struct PageState {
    // Page commands the page refuses now.
    std::set<std::string> disabled;
    // Item ids shown with a check mark.
    std::set<std::string> checked;
    // False hides and disables the assistant's item.
    std::optional<bool> ai;
    std::optional<bool> sidebar;
    std::optional<bool> inspector;
    std::optional<bool> focus;
    // The page handles the find commands itself.
    bool find = false;
    std::optional<bool> locked;
    // At most 40 characters.
    std::optional<std::string> route;
    // True in every state a page sent.
    bool reported = false;

    bool operator==(const PageState&) const = default;

    // A report's options; every key the report leaves out takes its empty value.
    static PageState fromReport(const json::Json& options);
};

// The last state of each web view, keyed by the view's identity without keeping it alive.
class PageStates {
  public:
    void set(const std::shared_ptr<QuorinWebView>& view, PageState state);
    // The empty state for a view that never reported.
    PageState of(const std::shared_ptr<QuorinWebView>& view) const;
    void remove(const std::shared_ptr<QuorinWebView>& view);

  private:
    std::map<std::weak_ptr<QuorinWebView>, PageState, std::owner_less<>> states;
};

} // namespace quorin
