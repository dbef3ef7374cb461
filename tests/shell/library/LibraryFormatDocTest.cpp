/*
 * Checks that the Markdown description of the library format agrees with the JSON fixture and with
 * the label constants in the code. Each test reads the document from the repository root and
 * searches it as plain text, either for a whole block or for two pieces on one table row. Nothing
 * is parsed as Markdown, so the spacing around pipes and backticks has to match too.
 */
#include "LibraryFormatVectors.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace quorin;
using quorin::testing::formatVectors;
using quorin::testing::formatVectorsPath;
using quorin::testing::repositoryRoot;

namespace {

std::string formatDocument() {
    return toString(files::readAll(repositoryRoot() / "docs/library-format.md"));
}

// Both pieces must sit on one line, in either order; finding them on two different rows is not
// enough.
bool hasLineWith(const std::string& text, std::string_view a, std::string_view b) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

} // namespace

// The document's known answers are the ones the tests check, so the two cannot drift apart.
TEST(LibraryFormatDoc, ShowsTheVectorsUnchanged) {
    auto doc = formatDocument();
    auto fixture = toString(files::readAll(formatVectorsPath()));
    // No newline is added before the closing fence, so the text right after the opening fence must
    // equal the fixture down to its last byte.
    EXPECT_NE(doc.find("```json\n" + fixture + "```\n"), std::string::npos)
        << "docs/library-format.md must hold the fixture's exact text";
    EXPECT_NE(doc.find(formatVectors()["keyHeader"]["header"].dump()), std::string::npos)
        << "the compact key header example differs from the vector";
}

TEST(LibraryFormatDoc, LabelTableMatchesTheCode) {
    auto doc = formatDocument();
    namespace labels = LibraryCrypto::labels;
    for (std::string_view label :
         {labels::keyWrap, labels::subkeySalt, labels::checkInfo, labels::fileKeyPrefix, labels::nameKeyInfo,
          labels::noteTag, labels::fileTag}) {
        auto text = "`" + std::string(label) + "`";
        auto hex = "`" + crypto::hex(asBytes(label)) + "`";
        // The pipe after the length stops a label of 1 byte from matching a row that says 12.
        // Lengths count bytes, as the hex column does.
        EXPECT_TRUE(hasLineWith(doc, "| " + text + " | " + std::to_string(label.size()) + " |", hex))
            << label;
    }
}

TEST(LibraryFormatDoc, OpaqueNameVectorMatchesTheFixture) {
    auto doc = formatDocument();
    const auto& v = formatVectors()["opaqueNames"];
    auto code = [](const json::Json& text) { return "`" + text.get<std::string>() + "`"; };
    EXPECT_TRUE(hasLineWith(doc, "| name key |", code(v["nameKey"])));
    EXPECT_TRUE(hasLineWith(doc, code(v["note"]["id"]), "opaque note name " + code(v["note"]["opaqueName"])));
    EXPECT_TRUE(
        hasLineWith(doc, code(v["file"]["hash"]), "opaque file name " + code(v["file"]["opaqueName"])));
}
