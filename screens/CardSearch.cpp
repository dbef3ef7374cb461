/*
 * Switches one control between a collapsed button and an expanded text field, and passes what is
 * typed on to the frame model. The view states for text, focus and expansion are bundled in
 * SearchState, whose methods make the moves between the two faces; the body wires clicks,
 * bindings, keys and the window's requests to them. Opening shows the field first and focuses it a
 * turn later, while committing clears the control before the query goes out.
 */
#include "screens/CardSearch.hpp"

#include "design/CardControls.hpp"
#include "design/MacLook.hpp"
#include "ui/Stateful.hpp"
#include "ui/Transaction.hpp"
#include "ui/Transition.hpp"
#include "ui/ViewHost.hpp"

#include <gdk/gdkkeysyms.h>

namespace quorin {

namespace {

struct SearchState {
    ui::State<std::string> text;
    ui::State<bool> focused;
    ui::State<bool> searching;
    bool reduceMotion = false;
    // Weak, so a copy of this struct captured by a scheduled callback does not by itself keep the
    // host or the frame model alive.
    std::weak_ptr<ui::HostContext> host;
    std::weak_ptr<FrameModel> model;

    void animated(const std::function<void()>& change) const {
        ui::withAnimation(MacLook::animation(reduceMotion), change);
    }
    // The focus follows on the next turn, once the field is there to take it.
    void open() const {
        animated([&] { searching.set(true); });
        if (const auto context = host.lock())
            context->clock().schedule(0, [focused = focused] { focused.set(true); });
    }
    void close() const {
        animated([&] {
            focused.set(false);
            searching.set(false);
        });
    }
    // Resets the control to its collapsed, empty state, then drops the window's focus, and calls
    // the palette last, when the field has already been given up. An empty query is passed on too.
    void commit(const std::string& query) const {
        animated([&] {
            text.set("");
            focused.set(false);
            searching.set(false);
        });
        if (const auto context = host.lock())
            if (ui::ViewHost* window = context->viewHost()) window->focus(std::nullopt);
        if (const auto frame = model.lock(); frame && frame->searchInPalette) frame->searchInPalette(query);
    }
};

} // namespace

ui::View CardSearch::body() const {
    return ui::Stateful(identity, [model = model](const ui::StateScope& scope) {
        const SearchState search{scope.state<std::string>("text", ""),
                                 scope.state("focused", false),
                                 scope.state("searching", false),
                                 scope.environment().reduceMotion,
                                 scope.environment().host,
                                 model};
        // Each change of the window's request opens the field, as a click does.
        const int request = model->barSearchFocus();
        // Starts at the present request, so a value of 3 at the first showing leaves the button
        // collapsed, and it takes a change, say to 4, to open the field.
        const ui::State<int> answered = scope.state("answered", request);
        if (answered.get() != request)
            if (const auto context = search.host.lock())
                context->clock().schedule(0, [search, answered, request] {
                    // Recorded before opening, so that the rebuild which opening causes finds
                    // nothing left to answer.
                    answered.set(request);
                    search.open();
                });

        ui::View face = ui::EmptyView();
        if (!search.searching.get()) {
            face = cardSearchButton([search] { search.open(); });
        } else {
            const ui::Binding<std::string> text([search] { return search.text.get(); },
                                                [search](std::string value) {
                                                    // The first character already commits: typing "a"
                                                    // stores "a", then commit empties the text again and
                                                    // sends "a" to the palette.
                                                    search.text.set(value);
                                                    if (!value.empty()) search.commit(value);
                                                });
            const ui::Binding<bool> focus([search] { return search.focused.get(); },
                                          [search](bool on) {
                                              if (on) return search.focused.set(true);
                                              if (search.text.get().empty()) return search.close();
                                              search.focused.set(false);
                                          });
            BarSearchField field{text, "Search", [search] { search.commit(search.text.get()); },
                                 "card-search"};
            field.focus = focus;
            face = cardSearchField(field).onKeyDown([search](const ui::KeyPress& press) {
                if (press.key != GDK_KEY_Escape || !search.text.get().empty()) return false;
                search.close();
                return true;
            });
        }
        // Each face under its own identity, so that one fades out as the other fades in.
        return ui::transition(face, ui::Transition::opacity())
            .id(search.searching.get() ? "expanded" : "collapsed");
    });
}

} // namespace quorin
