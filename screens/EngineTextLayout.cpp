/*
 * Sends line-layout requests to whichever engine is live. The requester copies the style into the
 * command's arguments, awaits the command and returns its lines; an engine that goes away between
 * two requests does no harm as long as another is current. Installation leaves a requester that is
 * already set in place.
 */
#include "screens/EngineTextLayout.hpp"

#include "engine/contract/ContractCatalog.hpp"

#include "platform/CancelToken.hpp"

#include <cstdint>

namespace quorin {

namespace {

using contract::TextLayoutArgs;
using Style = WebLineLayout::Style;

TextLayoutArgs argsOf(const Style& style, std::vector<std::string> texts) {
    TextLayoutArgs args{};
    args.texts = std::move(texts);
    args.family = style.family == Style::Family::display ? TextLayoutArgs::Family::display
                                                         : TextLayoutArgs::Family::sans;
    args.pxSize = style.size;
    args.pxLineHeight = style.lineHeight;
    args.weight = static_cast<std::int64_t>(style.weight);
    args.pxLetterSpacing = style.letterSpacing;
    args.pxWidth = style.width;
    switch (style.wrap) {
    case Style::Wrap::wrap:
        args.wrap = TextLayoutArgs::Wrap::wrap;
        break;
    case Style::Wrap::balance:
        args.wrap = TextLayoutArgs::Wrap::balance;
        break;
    case Style::Wrap::pretty:
        args.wrap = TextLayoutArgs::Wrap::pretty;
        break;
    }
    args.pre = style.pre;
    // Without a clamp in the style the argument keeps its default.
    if (style.clamp) args.clamp = *style.clamp;
    return args;
}

// The style and texts are taken by value because the coroutine may outlive the call that started
// it; engines is a reference and must outlive the task.
Task<std::vector<WebLineLayout::Lines>> askEngine(LiveEngines& engines, Style style,
                                                  std::vector<std::string> texts) {
    const auto client = engines.current();
    if (!client) throw Cancelled();
    auto command = contract::Commands::TextLayout(argsOf(style, std::move(texts)));
    auto result = co_await client->command(std::move(command));
    co_return std::move(result.lines);
}

} // namespace

WebLineLayout::Requester engineTextLayout(LiveEngines& engines) {
    return [&engines](Style style, std::vector<std::string> texts) {
        return askEngine(engines, std::move(style), std::move(texts));
    };
}

bool installEngineTextLayout(WebLineLayout& layout, LiveEngines& engines) {
    if (layout.hasRequester()) return false;
    layout.setRequester(engineTextLayout(engines));
    return true;
}

} // namespace quorin
