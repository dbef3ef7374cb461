// The host's text recognition: Tesseract behind the pages' "recognizeText", with the
// screen-access methods beside it.
#include "app/Host.hpp"
#include "shell/RecognitionMethods.hpp"

namespace quorin {

void Host::wireRecognition() {
    textRecognition = std::make_unique<TextRecognition>(loop, clock, textRecognizer);
    addRecognitionMethods(*desktopMethods, *textRecognition);
}

} // namespace quorin
