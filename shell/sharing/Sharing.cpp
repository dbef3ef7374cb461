/*
 * Carries out the page's share and print calls, and the menu entries that ask the page first. A
 * "share" call runs from its options through show to the chooser and waits for the pick. A submenu
 * entry already names its action, so it asks the page for the item and performs that action
 * directly. The two sides meet in the targets: "setShareTarget" writes them and menuItems reads
 * them.
 */
#include "shell/sharing/Sharing.hpp"

#include "platform/Awaitables.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"

namespace quorin::desktop {
namespace {

std::shared_ptr<QuorinWebView> callingView(DesktopRouter& router) {
    auto view = router.callingWebView();
    if (!view) throw BridgeError("unavailable", "That page is gone.");
    return view;
}

Task<json::Json> shareCall(Sharing& sharing, json::Json options, DesktopRouter& router) {
    // The options are checked before the page.
    auto request = shareRequest(options);
    // Held weakly from here on; show takes its own strong reference if the view still lives.
    std::weak_ptr<QuorinWebView> view = callingView(router);
    const bool shared = co_await sharing.show(std::move(request.item), std::move(view), request.anchor);
    co_return json::Json{{"shared", shared}};
}

Task<json::Json> setShareTargetCall(Sharing& sharing, json::Json options, DesktopRouter& router) {
    const auto view = callingView(router);
    // The role comes from the calling view, not from the options, so a page cannot claim another
    // one. A none from shareTarget erases the view's entry.
    sharing.targets.set(view, shareTarget(options, view->role()));
    // Comes after the set, so a listener that rebuilds the submenu reads the new target.
    if (sharing.targetsChanged) sharing.targetsChanged();
    co_return json::Json::object();
}

Task<json::Json> printCall(Sharing& sharing, json::Json, DesktopRouter& router) {
    sharing.print(*callingView(router));
    co_return json::Json::object();
}

} // namespace

std::string printJobTitle(std::string_view pageTitle) {
    return pageTitle.empty() ? "Quorin" : std::string(pageTitle);
}

Task<bool> Sharing::show(ShareItem item, std::weak_ptr<QuorinWebView> view,
                         std::optional<DesktopRect> anchor) {
    const auto content = shareContent(item, parts.temp);
    const auto shown = view.lock();
    if (content.empty() || !shown) co_return false;
    // The captured locals live in this coroutine's frame, which stays suspended until the reply.
    // That keeps the references valid and the view alive while the user chooses.
    auto start = [this, &content, &shown, &anchor](ReplyOnce<bool> reply) {
        parts.chooser.choose(content, shown, anchor, [reply](bool picked) { reply(picked); });
    };
    co_return co_await awaitReply<bool>(parts.loop, start);
}

std::vector<menus::ShareMenuItem> Sharing::menuItems(const std::shared_ptr<QuorinWebView>& view) {
    const auto target = targets.of(view);
    if (!target) return {};
    std::vector<menus::ShareMenuItem> items;
    // The page's text is not known yet, so an empty string stands in for it: ShareContent::empty
    // looks at presence, not length. The actions are thus those for a text, plus the target's link
    // if it has one.
    const ShareContent offered{target->title, target->url, std::string(), std::nullopt};
    for (const auto action : shareActions(offered)) {
        items.push_back({std::string(shareActionTitle(action)),
                         [this, action, weak = std::weak_ptr<QuorinWebView>(view)] {
                             spawn(parts.loop, shareWith(action, weak));
                         }});
    }
    return items;
}

Task<void> Sharing::shareWith(ShareAction action, std::weak_ptr<QuorinWebView> view) {
    const auto item = co_await askPageForItem(view);
    if (!item) co_return;
    const auto content = menuShareContent(*item, parts.temp);
    const auto shown = view.lock();
    // The item can differ from the target the menu was built from, for instance by lacking the
    // link, so the action is checked again against the real content.
    if (!shown || !canPerform(action, content)) co_return;
    parts.chooser.perform(action, content, shown);
}

Task<std::optional<ShareItem>> Sharing::askPageForItem(std::weak_ptr<QuorinWebView> view) {
    std::shared_ptr<BridgeEvents> events;
    // The strong reference ends with this statement; just the events are passed on, so waiting for
    // the answer does not keep the view alive.
    if (const auto asked = view.lock()) events = asked->events();
    if (!events) co_return std::nullopt;
    // Built beforehand: GCC 12 mishandles braced temporaries inside co_await.
    json::Json question{{"type", "share"}};
    const auto answer = co_await parts.asks.ask(std::move(question), std::move(events), pageAskTimeout);
    co_return pageShareItem(answer);
}

Task<void> Sharing::askPageToPrint(std::weak_ptr<QuorinWebView> view) {
    std::shared_ptr<BridgeEvents> events;
    if (const auto asked = view.lock()) events = asked->events();
    if (!events) co_return;
    // Built beforehand: GCC 12 mishandles braced temporaries inside co_await.
    json::Json question{{"type", "print"}};
    const auto answer = co_await parts.asks.ask(std::move(question), std::move(events), pageAskTimeout);
    if (boolOption(answer, "handled") == true) co_return;
    // Locked anew because the view may have closed during the wait; then nothing is printed.
    if (const auto printed = view.lock()) print(*printed);
}

void Sharing::print(QuorinWebView& view) {
    parts.printer.print(view, printJobTitle(view.view().title()));
}

// The handlers keep a reference to sharing, so it must outlive their registration.
void registerSharingMethods(DesktopMethods& methods, Sharing& sharing) {
    methods.add("share", [&sharing](json::Json options, DesktopRouter& router) {
        return shareCall(sharing, std::move(options), router);
    });
    methods.add("setShareTarget", [&sharing](json::Json options, DesktopRouter& router) {
        return setShareTargetCall(sharing, std::move(options), router);
    });
    methods.add("print", [&sharing](json::Json options, DesktopRouter& router) {
        return printCall(sharing, std::move(options), router);
    });
}

} // namespace quorin::desktop
