#pragma once
// The menu data's standard actions on this desktop: editing commands go to the key window's
// web view, window actions to the key window, About and Quit to the application.
#include "shell/PageChrome.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace quorin {

struct StandardActionTargets {
    GtkApplication* application;
    PageChrome& chrome;
    std::function<void()> quit;
    std::function<void()> about;
};

void runStandardAction(const StandardActionTargets& targets, const std::string& selector);

// The key window of the application, or none.
GtkWindow* keyWindow(GtkApplication* application);

} // namespace quorin
