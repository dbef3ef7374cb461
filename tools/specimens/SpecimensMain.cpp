// quorin-specimens DOC.json OUTDIR: renders every specimen of the document meant for this
// platform natively and in WebKitGTK, in both colour schemes, writes the two pictures and their
// difference, and prints the ratio of differing pixels under the document's tolerances.
#include "WebSnapshot.hpp"

#include "design/QuorinFont.hpp"
#include "design/specimens/SpecimenCompare.hpp"
#include "design/specimens/SpecimenPage.hpp"
#include "design/specimens/SpecimenRender.hpp"
#include "ui/Picture.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace quorin;

namespace {

std::string readAll(const std::filesystem::path& path) {
    // Binary mode hands the decoder the file's bytes without any newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quorin-specimens DOC.json OUTDIR\n";
        // Exit status 2 means bad arguments or a document that could not be read or decoded, 1
        // means at least one rendering threw, and 0 means none did.
        return 2;
    }
    MatchSpecimens document;
    try {
        document = MatchSpecimens::decode(readAll(argv[1]));
    } catch (const std::exception& error) {
        std::cerr << "quorin-specimens: " << error.what() << "\n";
        return 2;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    QuorinFonts::registerFonts();
    // GTK has to be initialised before snapshotPage creates its window. gtk_init ends the process
    // when no display can be opened, so the tool needs a running display even though its results
    // are files.
    gtk_init();

    int failures = 0;
    for (const MatchSpecimen& specimen : document.specimens) {
        if (!specimen.checkedHere()) continue;
        for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
            // The scheme is part of the name, so the two passes do not overwrite each other: an id
            // of "button" gives button-light-native.png and button-dark-native.png.
            const std::string name = specimen.id + (scheme == ui::ColorScheme::dark ? "-dark" : "-light");
            // The try block covers one specimen in one scheme, so an exception is reported and
            // counted while the remaining renderings go on. Pictures written before the exception
            // stay in the output directory.
            try {
                const ui::Picture native = renderSpecimen(specimen, scheme, document.scale);
                native.writePng(out / (name + "-native.png"));
                const std::filesystem::path webPng = out / (name + "-web.png");
                specimens::snapshotPage(specimenPage(specimen, scheme, QUORIN_SPECIMEN_FONTS), specimen.width,
                                        document.scale, webPng);
                // The web picture is read back from the file snapshotPage has just written, so
                // that call must come first.
                const SpecimenComparison comparison =
                    compareSpecimen(native, ui::Picture::readPng(webPng), document.threshold);
                comparison.difference.writePng(out / (name + "-diff.png"));
                // The verdict is only printed: a picture that "differs" leaves failures, and with
                // it the exit status, unchanged.
                std::printf("%-28s %8.4f %s\n", name.c_str(), comparison.ratio(),
                            comparison.within(document.threshold) ? "within" : "differs");
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
