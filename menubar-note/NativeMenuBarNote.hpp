#pragma once
// The menu-bar note as the application sees it: made once for its host, it builds the settings,
// the model and the panel controller, in that order, and forwards showing, hiding and place
// changes to them. Each show reloads the host's spaces. Main thread only.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "menubar-note/MenuBarNoteSettings.hpp"
#include "menubar-note/NoteWindows.hpp"
#include "menubar-note/PanelController.hpp"
#include "shell/MenuBarNoteHost.hpp"

#include <functional>
#include <memory>

namespace quorin::menunote {

class NativeMenuBarNote final : public quorin::MenuBarNote {
  public:
    struct Parts {
        Defaults& defaults;
        RunLoop& loop;
        // The windows, made once the model they show exists.
        std::function<std::unique_ptr<NoteWindows>(MenuBarNoteModel& model)> makeWindows;
        std::function<bool()> reduceMotion = [] { return false; };
        std::shared_ptr<ScreenshotParts> screenshots = nullptr;
    };

    // The host must outlive the note, as the host that owns it does.
    NativeMenuBarNote(MenuBarNoteHost& host, Parts parts);
    ~NativeMenuBarNote() override;

    void show() override;
    void hide() override;
    void toggle() override;
    bool isShown() const override { return controller->isShown(); }
    void placeChanged() override { model.placeChanged(); }

    MenuBarNoteSettings& settings() { return stored; }
    MenuBarNoteModel& noteModel() { return model; }
    PanelController& panel() { return *controller; }

  private:
    // Held only by the note: the model and the controller reach the host and the panel weakly.
    std::shared_ptr<MenuBarNoteHost> hostHandle;
    MenuBarNoteSettings stored;
    MenuBarNoteModel model;
    std::unique_ptr<NoteWindows> windows;
    std::shared_ptr<PanelController> controller;
};

} // namespace quorin::menunote
