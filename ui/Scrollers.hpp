#pragma once
// Whether this process's scroll views show overlay scrollers, which appear only while
// scrolling, whatever the desktop's own setting. Process-local: no setting is written.
typedef struct _GtkScrolledWindow GtkScrolledWindow;

namespace quorin::ui {

// Called once at start, before any window exists; calling it again changes nothing.
void useOverlayScrollers();
bool overlayScrollersInUse();

// Makes a toolkit scrolled window follow the process's choice.
void applyScrollers(GtkScrolledWindow* window);

} // namespace quorin::ui
