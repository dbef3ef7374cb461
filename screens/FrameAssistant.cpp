/*
 * Sends a request for the assistant to the place that suits the active tab: the note's editor
 * panel, the composer of the AI view, or the ask panel held in askAiOpen_. The overloads with a
 * folder or question fill in the subject before they open the ask panel, so it is there when the
 * panel appears.
 */
#include "screens/FrameModel.hpp"
#include "screens/SignalBus.hpp"

namespace quorin {

void FrameModel::toggleNoteAI() {
    if (editorPanel_.peek() == contract::EditorPanel::ai)
        editor(contract::editorCommands::panelClose());
    else
        editor(contract::editorCommands::ai(contract::AiArgs::Action::open, std::nullopt));
}

void FrameModel::askAI() {
    const auto route = tabs->activeRoute();
    if (route.isNote()) {
        toggleNoteAI();
        return;
    }
    if (route.tabKey() == "view:ai") {
        SignalBus::shared().post(focusAiComposer);
        return;
    }
    // This form toggles, while the overloads below set true and so leave an open panel open.
    askAiOpen_.set(!askAiOpen_.peek());
}

void FrameModel::askAI(std::string folderId, std::string name) {
    askAbout_.set(AskAbout{std::move(folderId), std::move(name)});
    askAiOpen_.set(true);
}

void FrameModel::askAI(std::string question) {
    askQuestion_.set(std::move(question));
    askAiOpen_.set(true);
}

void FrameModel::openHelpShortcuts() {
    helpAtShortcuts_.set(true);
    open(FrameRoute::web("/help"), TabsModel::Opening::newTab, std::nullopt, std::nullopt, true);
}

} // namespace quorin
