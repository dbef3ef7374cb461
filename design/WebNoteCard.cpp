/*
 * Assembles a note card from a face and a shadow, and decides on each build whether the shadow is
 * a stored picture or drawn live. The parent's hover flag is compared with the one remembered from
 * the last build, and a difference is passed on to the card's hover state, which has a say in how
 * the shadow is drawn. The size comes last, from a geometry reader held to the card's aspect, so
 * the drawing inside works from the width and height it is handed.
 */
#include "design/WebNoteCard.hpp"

#include "design/CardHover.hpp"
#include "design/CardPicture.hpp"
#include "design/NativeChrome.hpp"
#include "design/WebCardAspect.hpp"
#include "design/WebCardEnvironment.hpp"
#include "design/WebCardShapes.hpp"
#include "design/WebNoteCardFace.hpp"
#include "design/WebNoteCardShadow.hpp"
#include "ui/Accessibility.hpp"
#include "ui/GeometryReader.hpp"
#include "ui/Stateful.hpp"

namespace quorin {
namespace {

// Widens the view by 48 on each side so that the group has room for the shadow, then takes the
// room back for layout: a card 200 wide is grouped at 296 and laid out at 200. Both paddings must
// stay equal.
ui::View flattened(const ui::View& view) {
    return view.padding(webNoteCardShadowRoom).compositingGroup().padding(-webNoteCardShadowRoom);
}

} // namespace

ui::View WebNoteCard::body() const {
    return ui::Stateful("web-note-card|" + model.id, [model = model, unsynced = unsynced,
                                                      hovered = hovered](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        CardPictures* store = cardPictures(environment);
        const auto hover = scope.state<CardHoverState>("hover", {});
        // Empty until the first build, so a card that appears already under the pointer reports no
        // change, just notes where it started.
        const auto seen = scope.state<std::optional<bool>>("hovered", std::nullopt);
        if (seen.get() && *seen.get() != hovered && scope.clock())
            cardHoverChanged(hover.binding(), hovered, store != nullptr, *scope.clock());
        // Written on each build, also when there was no clock to time a change; such a change is
        // not made up for later.
        seen.set(hovered);
        const CardHoverState state = hover.get();

        NoteCardFaceContext context;
        context.scheme = environment.colorScheme;
        context.phone = environment.entries.get(webPhoneCards);
        context.menuRoom = environment.entries.get(webCardMenuRoom);
        context.miniature = environment.entries.get(webCardMiniature);
        if (const NativeChrome* chrome = nativeChrome(environment)) context.chrome = *chrome;
        context.fonts = environment.fontSource;
        const double shadowScale = environment.nativeShadowScale;

        // The reader runs when the size is known, after this scope may have ended, so it captures
        // by value. The picture store is held as a plain pointer and has to outlive it.
        const ui::View reader = ui::GeometryReader([=](ui::Size size) -> ui::View {
            const double w = size.width, h = size.height;
            const NoteCardLook look = model.look();
            if (!store) return flattened(webNoteCardFace(model, unsynced, context, true, hovered, w, h));
            const ui::View face = webNoteCardFace(model, unsynced, context, false, false, w, h);
            const bool lifted = cardLifted(state, hovered, true);
            const ColorScheme scheme = context.scheme;
            ui::View shadow =
                hovered || state.live
                    ? flattened(webNoteCardShadow(look, lifted, w, h, scheme))
                    : CardPicture(
                          noteShadowKey(look, context.phone, shadowScale),
                          ui::EdgeInsets::all(webNoteCardShadowRoom),
                          look == NoteCardLook::stack || look == NoteCardLook::tabs,
                          [look, w, h, scheme] { return webNoteCardShadow(look, false, w, h, scheme); },
                          *store);
            return ui::ZStack({shadow, face}, ui::Alignment::topLeading());
        });
        ui::Accessibility element{model.accessibilityText(), {}, {}, {}, {}};
        element.traits.link = true;
        return ui::accessibilityElement(noteContent(aspectFit(reader, webNoteCardAspect)),
                                        std::move(element));
    });
}

} // namespace quorin
