/*
 * Draws a small pill whose content depends on whether a folder name is present. The reader picks
 * the style record by name and colour scheme, then the text style, fills a row with icons and
 * text, and gives the row its ink, padding, height and background.
 */
#include "design/WebFolderBadge.hpp"

#include "design/FolderGlyph.hpp"
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebElement.hpp"
#include "design/WebIconView.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

namespace quorin {

ui::View WebFolderBadge::body() const {
    return ui::EnvironmentReader([badge = *this](const ui::Environment& environment) {
        // The two kinds of badge have separate style records, so a draft can differ in colours and
        // measures as well as in content.
        const WebStylePair& pair =
            badge.name ? WebStyles::named("notes.list.badge.folder") : WebStyles::named("notes.list.badge");
        const WebComputedStyle& style =
            environment.colorScheme == ui::ColorScheme::dark ? pair.dark : pair.light;
        // Either the badge's own flag or a native chrome in the surroundings is enough to ask for
        // the system face.
        const WebTextStyle text =
            cardInterface(textStyle(style), badge.system || nativeChrome(environment) != nullptr);
        std::vector<ui::View> row;
        if (badge.name) {
            row.push_back(WebIconView(WebIcon::check, 11, 2.5, false));
            row.push_back(FolderGlyph(badge.colorId, 13, FolderGlyph::Kind::notes));
            row.push_back(webText(ui::Text(*badge.name), text).lineLimit(1));
        } else {
            row.push_back(WebIconView(WebIcon::pencilLine, 11, 2, false));
            row.push_back(webText(ui::Text("Draft"), text).lineLimit(1));
        }
        // The padding lies inside the fixed height, and the background comes after the frame so
        // that it fills the whole pill. fixedSize comes last: the pill keeps its ideal width when
        // offered less, so a long folder name is not squeezed.
        return ui::HStack(std::move(row), ui::VerticalAlignment::center, style.gap)
            .environment([ink = toUi(style.color)](ui::Environment& values) { values.foreground = ink; })
            .padding(edgeInsets(style.padding))
            .frame(std::nullopt, style.height)
            .background(ui::RoundedRectangle(style.radius).fill(toUi(style.background)))
            .fixedSize();
    });
}

} // namespace quorin
