// The host's drag-out of notes and text as files.
#include "app/Host.hpp"
#include "platform/PrivateTemp.hpp"

namespace quorin {

void Host::wireDragOut() {
    const files::PrivateTemp temp(config.privateTempFolder());
    // Receivers have long copied the files of an earlier run's drags.
    files::removeTree(temp.root() / files::dragUse);
    dragOut = std::make_unique<drag::DragOut>(drag::DragOut::Parts{
        .loop = loop,
        .freshFolder = [temp] { return temp.freshFolder(files::dragUse); },
    });
    gtkDragOut = std::make_unique<GtkDragOut>(*dragOut);
    dragOut->starter = gtkDragOut.get();
    dragOut->registerMethods(*desktopMethods);
    factory->viewMadeObservers.push_back(
        [this](const std::shared_ptr<QuorinWebView>& view) { gtkDragOut->attach(view); });
}

} // namespace quorin
