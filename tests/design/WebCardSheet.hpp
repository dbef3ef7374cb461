#pragma once
// Web cards as a user sees them: each in its cell of a row on a page, laid out by a host on a
// manual clock with a card picture store of the sheet's own (or with pictures off), placed,
// then drawn at twice the resolution.
#include "design/CardPictures.hpp"
#include "design/UiColors.hpp"
#include "design/WebCardEnvironment.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureCompare.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorin::facetest {

inline constexpr double cardGap = 40;
inline constexpr double sheetScale = 2;

struct CardSheet {
    std::vector<std::function<ui::View()>> cards;
    ui::Size cell;
    std::function<void(ui::Environment&)> setup = [](ui::Environment&) {};
    bool pictures = true;
};

struct DrawnSheet {
    ui::Picture picture;
    std::int64_t drawn = 0;
};

inline ui::View cardRow(const CardSheet& sheet) {
    std::vector<ui::View> cells;
    for (std::size_t index = 0; index < sheet.cards.size(); ++index)
        cells.push_back(sheet.cards[index]()
                            .frame(sheet.cell.width, sheet.cell.height)
                            .id("cell" + std::to_string(index)));
    return ui::HStack(std::move(cells), ui::VerticalAlignment::top, cardGap).padding(cardGap);
}

inline ui::Size sheetSize(const CardSheet& sheet) {
    const double count = double(sheet.cards.size());
    return {count * sheet.cell.width + (count + 1) * cardGap, sheet.cell.height + 2 * cardGap};
}

inline DrawnSheet drawSheet(const CardSheet& sheet, ui::ColorScheme scheme) {
    const ui::Size size = sheetSize(sheet);
    ui::ViewDriver driver([&sheet] { return cardRow(sheet); }, size);
    CardPictures store(driver.clock());
    ui::Environment environment = faceEnvironment(scheme);
    environment.displayScale = sheetScale;
    environment.entries.set(webCardPictures, std::optional<CardPictures*>(sheet.pictures ? &store : nullptr));
    sheet.setup(environment);
    driver.host().setEnvironment(environment);
    // Placement, then the pictures it asks for.
    driver.advance(0);
    driver.advance(0);
    driver.advance(0.5);
    const RGBA background = scheme == ui::ColorScheme::dark ? RGBA{30, 30, 34, 1} : RGBA{244, 243, 240, 1};
    ui::DisplayList page;
    page.fill({{}, size}, toUi(background));
    page.append(driver.host().draw());
    return {ui::Picture::render(page, size, sheetScale), store.drawn()};
}

// A picture and the live drawing it stands for: the same but for antialiasing, at most one pixel
// in a thousand off by more than a little.
inline ::testing::AssertionResult nearlySame(const ui::Picture& picture, const ui::Picture& live) {
    const ui::PictureDifference difference = ui::comparePictures(picture, live, 8);
    if (!difference.sameSize) return ::testing::AssertionFailure() << "sizes differ";
    const double pixels = double(picture.width()) * double(picture.height());
    if (double(difference.differingPixels) <= pixels / 1000) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference.differingPixels << " pixels differ, by up to "
                                         << difference.largestChannelDifference;
}

} // namespace quorin::facetest
