#include "app/QuorinApplication.hpp"
#include "design/MacScrollers.hpp"
#include "design/QuorinFont.hpp"
#include "platform/Files.hpp"

int main(int argc, char** argv) {
    // A write past the file-size limit fails as an error instead of ending the program.
    quorin::files::ignoreFileSizeSignal();
    quorin::MacScrollers::useOverlay();
    // The bundled faces are scanned meanwhile; native text takes them in before it is first set.
    quorin::QuorinFonts::prepareFonts();
    quorin::QuorinApplication application;
    return application.run(argc, argv);
}
