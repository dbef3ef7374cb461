/*
 * Shows runs of text by handing them to `TextLayout` with the environment's settings. Sizing,
 * baselines and drawing all go through `layoutFor`, which keeps recent layouts under a lock, so a
 * draw at a width already measured can reuse that layout. The settings and font source form part
 * of the key, and a change in either gives a new layout.
 */
#include "ui/Text.hpp"

#include <cmath>
#include <mutex>

namespace quorin::ui {

namespace {

// Layout asks a text for its size several times per pass, so the last few settings are kept.
class TextNode final : public ViewNode {
  public:
    explicit TextNode(std::vector<TextRun> runs) : runs(std::move(runs)) {}

    // The text as it was given, before upper-casing, truncation or the mending of broken UTF-8
    // done in the layout.
    std::string content() const {
        std::string joined;
        for (const TextRun& run : runs)
            joined += run.text;
        return joined;
    }

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return layoutFor(environment, proposal.width)->size();
    }

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList text;
        // The foreground is the ink for runs without a colour of their own; a run's colour is
        // already an attribute in the layout.
        text.add(TextCommand{self.frame.origin, layoutFor(self.environment, self.frame.width()),
                             self.environment.foreground});
        out.opacity(context.opacity, std::move(text));
    }

    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        // The width of the settled size is offered again as the wrapping width. The small
        // tolerance in `TextLayout`'s wrapping lets a line exactly that wide fit without a new
        // break.
        if (guide == VerticalAlignment::firstTextBaseline)
            return layoutFor(environment, size.width)->firstBaseline();
        if (guide == VerticalAlignment::lastTextBaseline)
            return layoutFor(environment, size.width)->lastBaseline();
        return std::nullopt;
    }

  private:
    struct Memo {
        std::shared_ptr<FontSource> source;
        TextSettings settings;
        std::optional<double> width;
        std::shared_ptr<const TextLayout> layout;
    };
    // A wrapping text inside stacks and flexible frames is asked at several widths per pass.
    static constexpr std::size_t memoSize = 8;

    std::shared_ptr<const TextLayout> layoutFor(const Environment& environment,
                                                std::optional<double> offered) const {
        // An unbounded offer asks for the text unwrapped, as no offer does.
        const std::optional<double> width =
            offered && std::isfinite(*offered) ? offered : std::optional<double>();
        std::shared_ptr<FontSource> source = fontSource(environment);
        const TextSettings settings = textSettings(environment);
        // Held while a missing layout is made too, so a second thread asking for the same one
        // waits and then finds it in the memo.
        std::lock_guard lock(mutex);
        for (const Memo& memo : memos)
            if (memo.source == source && memo.width == width && memo.settings == settings) return memo.layout;
        auto layout = TextLayout::make(source, runs, settings, width);
        // Once full, the slots are overwritten in turn: the ninth different request replaces slot
        // 0, the tenth slot 1. A hit does not move an entry, so the oldest goes first even if it
        // is in use.
        if (memos.size() < memoSize)
            memos.push_back({std::move(source), settings, width, layout});
        else
            memos[next++ % memoSize] = {std::move(source), settings, width, layout};
        return layout;
    }

    std::vector<TextRun> runs;
    mutable std::mutex mutex;
    mutable std::vector<Memo> memos;
    mutable std::size_t next = 0;
};

} // namespace

std::optional<std::string> shownText(const ViewNode& view) {
    if (const auto* text = dynamic_cast<const TextNode*>(&view)) return text->content();
    return std::nullopt;
}

View Text(std::string content) {
    // Without a weight or colour the run adds no attributes, so the base font and foreground
    // apply.
    return Text(std::vector<TextRun>{{std::move(content), std::nullopt, std::nullopt}});
}

View Text(std::vector<TextRun> runs) {
    return View(std::make_shared<TextNode>(std::move(runs)));
}

// The values are matched to the fields by position, so the order must follow `TextSettings`. The
// result is also the memo's key: a setting that changes the layout has to be in it, or an old
// layout would be returned.
TextSettings textSettings(const Environment& environment) {
    return {environment.font,       environment.tracking,
            environment.lineHeight, environment.lineSpacing,
            environment.lineLimit,  environment.truncationMode,
            environment.upperCase,  environment.multilineTextAlignment};
}

std::shared_ptr<FontSource> fontSource(const Environment& environment) {
    return environment.fontSource ? environment.fontSource : FontSource::shared();
}

} // namespace quorin::ui
