/*
 * Turns a sync state into a colour, a text and a symbol name, and draws them as a cloud symbol
 * with a small dot in its corner. The state's variant decides all three, and whether the dot
 * pulses. The pulse is a stored flag from which the dot's opacity is animated. The dot's id is
 * made from the state, so a changed state brings a new dot, and its appearance sets the flag
 * again.
 */
#include "design/SyncStatus.hpp"

#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"
#include "ui/Transaction.hpp"

namespace quorin {
namespace {

// Gathers the lambdas' call operators into one overload set, from which std::visit picks by the
// state's type. A state without a matching lambda fails to compile, unlike in symbolName and
// pulses, where a new state would quietly get the last answer.
template <class... Cases> struct Visit : Cases... { using Cases::operator()...; };
template <class... Cases> Visit(Cases...) -> Visit<Cases...>;

// The lambdas spell out the reference return type; without it they would return copies, and the
// reference handed back here would dangle.
const ColorPair& dotColor(const SyncIndicator& indicator) {
    return std::visit(
        Visit{
            [](const SyncIndicator::Saved&) -> const ColorPair& { return Quorin::color.moss; },
            [](const SyncIndicator::Saving&) -> const ColorPair& { return Quorin::color.ember; },
            [](const SyncIndicator::Syncing&) -> const ColorPair& { return Quorin::color.ember; },
            [](const SyncIndicator::Offline&) -> const ColorPair& { return Quorin::color.inkFaint; },
            [](const SyncIndicator::Conflict&) -> const ColorPair& { return Quorin::color.coral; },
            [](const SyncIndicator::Error&) -> const ColorPair& { return Quorin::color.coral; },
        },
        indicator.state);
}

// Tells one state from another, so that a change of state shows the dot as a new view.
std::string stateKey(const SyncIndicator& indicator) {
    // The label is part of the key, so a new progress text or count also makes a new dot: two
    // waiting changes give "dot:3:Offline, 2 waiting".
    return "dot:" + std::to_string(indicator.state.index()) + ":" + indicator.label();
}

} // namespace

std::string SyncIndicator::label() const {
    // std::visit needs one return type from all the lambdas, hence the explicit std::string where
    // a literal is returned.
    return std::visit(Visit{
                          [](const Saved&) -> std::string { return "Saved"; },
                          [](const Saving&) -> std::string { return "Saving"; },
                          [](const Syncing& syncing) { return syncing.progress.value_or("Syncing"); },
                          [](const Offline& offline) {
                              // A count of zero or less is left out of the text.
                              if (offline.waiting < 1) return std::string("Offline");
                              return "Offline, " + std::to_string(offline.waiting) + " waiting";
                          },
                          [](const Conflict&) -> std::string { return "Conflict"; },
                          [](const Error& error) { return error.message.value_or("Couldn't sync"); },
                      },
                      state);
}

std::string SyncIndicator::symbolName() const {
    if (std::holds_alternative<Offline>(state)) return "icloud.slash";
    // Conflict and Error share this symbol and the dot's colour, so only the label tells them
    // apart.
    if (std::holds_alternative<Conflict>(state) || std::holds_alternative<Error>(state))
        return "exclamationmark.icloud";
    return "icloud";
}

bool SyncIndicator::pulses() const {
    return std::holds_alternative<Saving>(state) || std::holds_alternative<Syncing>(state);
}

ui::View SyncStatusView::body() const {
    // The closure holds its own copy of the view, as it may run after this object is gone.
    return ui::Stateful(identity, [view = *this](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::State<bool> pulse = scope.state("pulse", false);
        const SyncIndicator& state = view.state;
        const bool pulses = state.pulses();
        const bool reduceMotion = environment.reduceMotion;
        // Run when the view appears and whenever the state changes, never for Reduce Motion alone.
        const auto pulseUpdate = [pulse, pulses, reduceMotion] {
            // Clears a flag that an earlier, pulsing state may have left set.
            if (!pulses || reduceMotion) return pulse.set(false);
            const ui::Animation swing = ui::Animation::easeInOut(pulseSeconds).repeatForever(true);
            // The flag must change inside withAnimation for the opacity to take up the repeating
            // swing.
            ui::withAnimation(swing, [pulse] { pulse.set(true); });
        };
        // Testing `pulses` as well as the flag gives a state at rest a full dot at once, even
        // before pulseUpdate has cleared the flag.
        const double opacity = scope.animated("dot", pulses && pulse.get() ? pulseOpacity : 1);
        const ui::Color ink = toUi(Quorin::color.inkMuted.resolve(scheme));
        const ui::View dot =
            ui::RoundedRectangle(2, ui::RoundedCornerStyle::continuous)
                .fill(toUi(dotColor(state).resolve(scheme)))
                .frame(dotSide, dotSide)
                .overlay(ui::RoundedRectangle(2.5, ui::RoundedCornerStyle::continuous)
                             .stroke(toUi(Quorin::color.canvas.resolve(scheme)), ui::StrokeStyle{1.5}))
                .opacity(opacity)
                .offset(2, 1)
                .onAppear(pulseUpdate)
                .id(stateKey(state))
                .identifier("sync-dot");
        const ui::View symbol =
            QuorinGlyph::image(state.symbolName(), symbolSize)
                .overlay(dot, {ui::HorizontalAlignment::trailing, ui::VerticalAlignment::bottom});
        std::vector<ui::View> row{symbol};
        if (view.showsLabel)
            row.push_back(quorinFont(ui::Text(state.label()).lineLimit(1), TextStyle::caption));
        // Leaving the screen resets the flag without animation, so that the next appearance again
        // goes from false to true and can start the swing.
        const ui::View content =
            ui::HStack(std::move(row), ui::VerticalAlignment::center, 6)
                .environment([ink](ui::Environment& values) { values.foreground = ink; })
                .onDisappear([pulse] { ui::withoutAnimation([pulse] { pulse.set(false); }); });
        ui::Accessibility element;
        // Set even when showsLabel is false, so the state is still spoken when only the symbol is
        // drawn.
        element.label = state.label();
        return ui::accessibilityElement(content, std::move(element));
    });
}

} // namespace quorin
