#include "app/QuorinApplication.hpp"
#include "design/MacScrollers.hpp"

int main(int argc, char** argv) {
    quorin::MacScrollers::useOverlay();
    quorin::QuorinApplication application;
    return application.run(argc, argv);
}
