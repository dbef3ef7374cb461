#pragma once
// Tabs models with predictable ids for new folder and joined tabs, and short ways to read them.
#include "screens/TabsModel.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quorin::testing {

// "00000001", "00000002", ... in the order they are asked for.
inline TabCodes countingCodes() {
    auto next = std::make_shared<int>(0);
    return [next] {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", ++*next);
        return std::string(text);
    };
}

inline std::vector<std::string> ids(const std::vector<FrameTab>& tabs) {
    std::vector<std::string> out;
    for (const auto& tab : tabs)
        out.push_back(tab.id);
    return out;
}

inline std::vector<std::string> ids(const TabsModel& model) {
    return ids(model.tabs());
}

inline FrameRoute noteRoute(const std::string& id) {
    return FrameRoute::note(id);
}

// A model showing note tabs for the given ids, the last active.
inline std::unique_ptr<TabsModel> modelWithNotes(const std::vector<std::string>& notes) {
    auto model = std::make_unique<TabsModel>(countingCodes());
    for (const auto& note : notes)
        model->show(FrameRoute::note(note), TabsModel::Opening::newTab, false);
    return model;
}

} // namespace quorin::testing
