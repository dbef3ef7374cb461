/*
 * Assembles the panel and has it built again when the model changes. Each subscription adds one to
 * a shared revision, `body` reads that revision, and `rootView` then reads the model afresh and
 * lays out the rows, the toast and the outline. A changed toast takes the same path inside an
 * animation. A view that shows a further model value needs a subscription in the constructor, or
 * it keeps the old value until something else changes.
 */
#include "menubar-note/views/PanelRootView.hpp"

#include "menubar-note/views/AdaptiveGlass.hpp"
#include "menubar-note/views/PanelButtons.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/PanelViews.hpp"
#include "ui/Animation.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"
#include "ui/Transaction.hpp"
#include "ui/Transition.hpp"

#include <chrono>
#include <limits>

namespace quorin::menunote {

namespace {

constexpr double attachedRadius = 22;
constexpr double infinity = std::numeric_limits<double>::infinity();

template <class T> Subscription bumping(const T& observed, const std::weak_ptr<PanelRoot::Shared>& weak) {
    return observed.subscribe([weak](const auto&) {
        // The number itself means nothing; that it differs from the last is what makes the host
        // build again. It is peeked here and got in `body`, where the reading ties the host to it.
        if (const auto held = weak.lock()) held->revision.set(held->revision.peek() + 1);
    });
}

ui::Animation animationOf(const ToastMotion& motion) {
    if (motion.curve == ToastMotion::Curve::spring)
        return ui::Animation::spring(motion.response, motion.damping);
    // The animation takes seconds as a double: a duration of 250 ms becomes 0.25.
    return ui::Animation::easeInOut(std::chrono::duration<double>(motion.duration).count());
}

// A toast comes and goes with the motion the model chose for it, so that its bar moves in and
// out by its transition.
Subscription followingToast(const MenuBarNoteModel& model, const std::weak_ptr<PanelRoot::Shared>& weak) {
    return model.toast().subscribe([weak](const auto&) {
        const auto held = weak.lock();
        if (!held) return;
        // The motion is read while the change is being told, so the model has to have set it by
        // the time the toast changes.
        ui::withAnimation(animationOf(held->model.toastMotion()),
                          [&held] { held->revision.set(held->revision.peek() + 1); });
    });
}

ui::View toastBar(const PanelShared& shared, const NoteToast& toast, ui::ColorScheme scheme,
                  bool reduceMotion) {
    // The message takes the width the buttons leave and grows in height, so a long one wraps
    // instead of being cut.
    std::vector<ui::View> row{
        inked(panelFont(ui::Text(toast.message), FontFamily::ui, 13, FontWeight::regular),
              panelCssColor("color-ink", scheme, systemPrimary(scheme)))
            .fixedSize(false, true)
            .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()))
            .identifier("toast-message")};
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    for (const NoteToast::Action& action : toast.actions) {
        const auto run = [weak, id = action.id] {
            if (const auto held = weak.lock()) held->model.runToastAction(id);
        };
        row.push_back(ui::Button("toast:" + action.id, ui::Text(action.title), run, ToastButtonStyle())
                          .id("toast:" + action.id)
                          .identifier("toast:" + action.title));
    }
    const ui::View bar =
        adaptiveGlass(ui::HStack(std::move(row), ui::VerticalAlignment::center, 12).padding({10, 14, 10, 14}),
                      ui::RoundedRectangle(14, ui::RoundedCornerStyle::continuous))
            .identifier("toast-bar")
            .padding(10);
    // The message and each button stay separate elements.
    const ui::Transition comes =
        reduceMotion ? ui::Transition::opacity()
                     : ui::Transition::move(ui::Edge::bottom).combined(ui::Transition::opacity());
    // With the toast's id in the view's id, a new toast is a new view: the old bar leaves and the
    // new one enters, where a fixed id would only swap the content.
    return ui::transition(bar, comes).id("toast:" + toast.id).identifier("toast");
}

ui::View rootView(const PanelShared& shared, const ui::Environment& environment) {
    MenuBarNoteModel& model = shared->model;
    const bool detached = model.settings().isDetached.current();
    const std::optional<NoteToast> toast = model.toast().current();
    const std::size_t imageCount = model.images().current().size();
    const ui::ColorScheme scheme = environment.colorScheme;
    const bool increased = environment.colorSchemeContrast == ui::ColorSchemeContrast::increased;
    const bool reduceMotion = environment.reduceMotion;

    // Of the rows, the note box asks for unlimited height, so it takes what is spare and the
    // footer stays at the bottom.
    std::vector<ui::View> rows{
        ui::HStack({ui::Spacer(0), TopControls(shared)}).padding({detached ? 30.0 : 8.0, 8, 0, 8}),
        NoteBox(shared)
            .padding({0, 14, 0, 14})
            .frame(ui::FrameLimits().maxWidth(infinity).maxHeight(infinity))};
    if (imageCount > 0) rows.push_back(ImageChips(shared).padding({0, 20, 6, 20}));
    rows.push_back(FooterRow(shared).padding({0, 14, 12, 14}));

    ui::View content =
        ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0)
            .frame(ui::FrameLimits().maxWidth(infinity).maxHeight(infinity))
            .background(ui::ColorView(panelCssColor("color-surface", scheme, textBackground(scheme))));
    // Laid over the content before the clip, so the toast is cut to the rounded corners; the
    // border comes after and is drawn on top of both.
    content = content.overlay(toast ? toastBar(shared, *toast, scheme, reduceMotion) : ui::EmptyView(),
                              {ui::HorizontalAlignment::center, ui::VerticalAlignment::bottom});
    const ui::Shape outline =
        ui::RoundedRectangle(detached ? 0 : attachedRadius, ui::RoundedCornerStyle::continuous);
    content = content.clipShape(outline);
    if (!detached)
        content = content.overlay(
            outline
                .strokeBorder(panelCssColor("color-line", scheme, systemPrimary(scheme).opacity(0.1))
                                  .opacity(increased ? 1.0 : 0.8),
                              ui::StrokeStyle{increased ? 1.5 : 1.0})
                .allowsHitTesting(false)
                .identifier("panel-border"));
    // Applies when `toast` changes; reduced motion swaps the spring for a short easing without
    // bounce.
    const std::optional<ui::Animation> toastMotion =
        reduceMotion ? ui::Animation::easeInOut(0.12) : ui::Animation::spring(0.32, 0.82);
    content = ui::animation(content, toastMotion, toast);
    // Chips coming or going ease the layout; reduced motion passes no animation, so the rows jump
    // to their new places.
    return ui::animation(content, reduceMotion ? std::nullopt : std::optional(ui::Animation::easeOut(0.12)),
                         imageCount);
}

} // namespace

PanelRoot::PanelRoot(MenuBarNoteModel& model, PanelViewParts parts)
    : shared(std::make_shared<Shared>(model, std::move(parts))) {
    // The callbacks get a weak pointer so that they do not keep the shared state alive. `followed`
    // is declared after `shared` and so is destroyed before it.
    const std::weak_ptr<Shared> weak = shared;
    followed.push_back(bumping(model.text(), weak));
    followed.push_back(bumping(model.images(), weak));
    followed.push_back(bumping(model.busy(), weak));
    followed.push_back(bumping(model.focusRequest(), weak));
    followed.push_back(bumping(model.spaces(), weak));
    followed.push_back(followingToast(model, weak));
    const MenuBarNoteSettings& settings = model.settings();
    followed.push_back(bumping(settings.isPinned, weak));
    followed.push_back(bumping(settings.isDetached, weak));
    followed.push_back(bumping(settings.destinations, weak));
}

ui::View PanelRoot::body() const {
    // The result is dropped on purpose: the reading itself is what makes the host follow the
    // revision.
    shared->revision.get();
    const PanelShared held = shared;
    return ui::EnvironmentReader(
               [held](const ui::Environment& environment) { return rootView(held, environment); })
        .identifier("panel-root");
}

} // namespace quorin::menunote
