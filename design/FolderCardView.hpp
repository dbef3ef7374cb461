#pragma once
// A folder card model shown as the web folder card at rest, read as a button.
#include "design/FolderCardModel.hpp"
#include "ui/View.hpp"

namespace quorin {

struct FolderCardView {
    explicit FolderCardView(FolderCardModel model) : model(std::move(model)) {}

    static constexpr double aspectRatio = 1.0;

    FolderCardModel model;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
