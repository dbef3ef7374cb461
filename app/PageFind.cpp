/*
 * Carries out the menus' find actions with WebKit's find controller and the find bar. Stepping
 * between matches acts at once, while taking the selection as search text waits for an answer from
 * the page. A view not backed by WebKit is left alone.
 */
#include "app/PageFind.hpp"

#include "app/FindBar.hpp"
#include "platform/WebKitWebView.hpp"

namespace quorin {

void findInWebView(QuorinWebView& view, menus::FindAction action) {
    auto* web = dynamic_cast<WebKitWebView*>(&view.view());
    if (!web) return;
    WebKitFindController* find = webkit_web_view_get_find_controller(web->webKitView());
    switch (action) {
    case menus::FindAction::showInterface:
        showFindBar(web->webKitView());
        return;
    case menus::FindAction::nextMatch:
        // Before a first search there is no text to step through, so the action does nothing.
        if (webkit_find_controller_get_search_text(find)) webkit_find_controller_search_next(find);
        return;
    case menus::FindAction::previousMatch:
        if (webkit_find_controller_get_search_text(find)) webkit_find_controller_search_previous(find);
        return;
    case menus::FindAction::setSearchString: {
        // The answer comes through a callback, by which time the view may be gone; a weak pointer
        // neither keeps it alive nor dangles.
        std::weak_ptr<WebKitWebView> held = web->shared_from_this();
        web->evaluateFunction("return String(window.getSelection());", json::Json::object(), "",
                              [held](const Evaluation& selected) {
                                  const auto alive = held.lock();
                                  if (!alive || !selected.value.is_string()) return;
                                  const auto text = selected.value.get<std::string>();
                                  if (text.empty()) return;
                                  // An empty selection has returned above, so the previous search
                                  // text stays. G_MAXUINT leaves the number of matches practically
                                  // unlimited.
                                  webkit_find_controller_search(
                                      webkit_web_view_get_find_controller(alive->webKitView()), text.c_str(),
                                      webFindOptions, G_MAXUINT);
                              });
        return;
    }
    }
}

} // namespace quorin
