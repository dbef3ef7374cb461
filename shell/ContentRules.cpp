/*
 * Names each compiled rule list after a hash of its rules, so changed rules miss the lookup while
 * unchanged ones hit it. The coroutine turns the store's callback calls into awaited replies on
 * the run loop and makes them strictly in turn: look up, compile, list the identifiers, remove the
 * stale ones.
 */
#include "shell/ContentRules.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Crypto.hpp"

namespace quorin {

std::string contentRuleListIdentifier(std::string_view base, std::string_view rules) {
    auto digest = crypto::sha256(asBytes(rules));
    digest.resize(8);
    return std::string(base) + "-" + crypto::hex(digest);
}

std::vector<std::string> staleRuleLists(std::string_view base, std::string_view current,
                                        const std::vector<std::string>& identifiers) {
    // The dash keeps apart bases that merely start alike: base "ads" claims "ads-1f" but not
    // "adsplus-1f".
    const auto prefix = std::string(base) + "-";
    std::vector<std::string> stale;
    for (const auto& identifier : identifiers)
        if (identifier != current && (identifier == base || identifier.starts_with(prefix)))
            stale.push_back(identifier);
    return stale;
}

Task<std::shared_ptr<ContentRuleList>> compileContentRuleList(RunLoop& loop, std::string base,
                                                              std::string rules, ContentRuleStore* store) {
    if (!store) co_return nullptr;
    const auto identifier = contentRuleListIdentifier(base, rules);
    auto lookUp = [store, identifier](ReplyOnce<std::shared_ptr<ContentRuleList>> reply) {
        store->lookUp(identifier, [reply](std::shared_ptr<ContentRuleList> list) { reply(std::move(list)); });
    };
    // A hit ends here, so stale lists are only looked for after a compile.
    if (auto found = co_await awaitReply<std::shared_ptr<ContentRuleList>>(loop, lookUp)) co_return found;

    // Capturing the rules by reference works because they are a parameter, kept in the coroutine's
    // frame while it is suspended.
    auto compile = [store, identifier, &rules](ReplyOnce<std::shared_ptr<ContentRuleList>> reply) {
        store->compile(identifier, rules,
                       [reply](std::shared_ptr<ContentRuleList> list) { reply(std::move(list)); });
    };
    auto compiled = co_await awaitReply<std::shared_ptr<ContentRuleList>>(loop, compile);

    auto list = [store](ReplyOnce<std::vector<std::string>> reply) {
        store->identifiers([reply](std::vector<std::string> names) { reply(std::move(names)); });
    };
    const auto known = co_await awaitReply<std::vector<std::string>>(loop, list);
    for (const auto& stale : staleRuleLists(base, identifier, known)) {
        // Removals run one at a time, and a failed one does not stop the rest.
        auto remove = [store, &stale](ReplyOnce<bool> reply) {
            store->remove(stale, [reply](bool removed) { reply(removed); });
        };
        co_await awaitReply<bool>(loop, remove);
    }
    co_return compiled;
}

} // namespace quorin
