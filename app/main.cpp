#include "app/QuorinApplication.hpp"

int main(int argc, char** argv) {
    quorin::QuorinApplication application;
    return application.run(argc, argv);
}
