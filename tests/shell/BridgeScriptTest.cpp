/*
 * Checks how a bridge script is put together from named resources. The text of "mac-bridge" is the
 * frame, other resources replace its placeholders, and bootScript then puts the boot JSON into the
 * result. Most tests feed BridgeScript from an in-memory map they can edit between calls, which
 * shows when resources are read again; the last one reads real files from a temporary folder.
 */
#include "shell/BridgeScript.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace quorin;

namespace {

class Resources {
  public:
    std::map<std::string, std::string, std::less<>> files;
    // Counts lookups that find nothing too, so an unchanged count proves that no resource was
    // asked for.
    int loads = 0;
    BridgeScript::Loader loader() {
        // The lambda keeps a pointer to this object and looks in the map at call time, so the
        // object must outlive the script and later edits to files are seen.
        return [this](std::string_view name) -> std::optional<std::string> {
            ++loads;
            auto found = files.find(name);
            if (found == files.end()) return std::nullopt;
            return found->second;
        };
    }
};

TEST(BridgeScript, PlaceholdersAreFilledInOrderAndNeverTwice) {
    Resources resources;
    resources.files = {
        {"mac-bridge", "A /*__QUORIN_CLOUD_KIT__*/ B /*__QUORIN_SHELL_BRIDGE__*/ C /*__QUORIN_EXTRAS__*/ D"},
        // The shell text names the extras placeholder, which a later step fills; the cloud text
        // names the shell placeholder, which a later step fills as well.
        {"shell-bridge", "shell /*__QUORIN_EXTRAS__*/"},
        {"quorin-cloud", "cloud /*__QUORIN_SHELL_BRIDGE__*/"},
        {"one", "1"},
        {"two", "2"},
    };
    BridgeScript script(resources.loader());
    script.extras = {"one", "missing", "two"};
    // The cloud text goes in first, then the shell text, then the extras, so a placeholder brought
    // in by one step is filled by the next. "missing" has no resource and leaves no blank line:
    // the extras become "1\n2".
    EXPECT_EQ(script.bridgeScriptTemplate(), "A cloud shell 1\n2 B shell 1\n2 C 1\n2 D");
}

TEST(BridgeScript, MissingResources) {
    Resources resources;
    resources.files = {{"mac-bridge", "[/*__QUORIN_CLOUD_KIT__*/|/*__QUORIN_EXTRAS__*/]"}};
    BridgeScript script(resources.loader());
    EXPECT_EQ(script.bridgeScriptTemplate(), std::nullopt);
    EXPECT_EQ(script.bootScript("{}"), std::nullopt);
    // An empty shell-bridge is enough where an absent one is not, while the absent quorin-cloud
    // just leaves its place empty.
    resources.files["shell-bridge"] = "";
    EXPECT_EQ(script.bridgeScriptTemplate(), "[|]");
    resources.files.erase("mac-bridge");
    EXPECT_EQ(script.bridgeScriptTemplate(), std::nullopt);
}

TEST(BridgeScript, TheBootJsonFillsEveryBootPlaceholder) {
    Resources resources;
    resources.files = {
        {"mac-bridge", R"(a = "__QUORIN_BOOT__"; b = "__QUORIN_BOOT__"; c = "__QUORIN_BOOT";)"},
        {"shell-bridge", ""}};
    BridgeScript script(resources.loader());
    // The quotes go along with the placeholder. The third name lacks its closing underscores and
    // stays as it is.
    EXPECT_EQ(script.bootScript(R"({"x":1})"), R"(a = {"x":1}; b = {"x":1}; c = "__QUORIN_BOOT";)");
    resources.files["mac-bridge"] = "no boot here";
    // Changing the extras forces a rebuild; without it the edited mac-bridge could go unnoticed
    // behind the kept template.
    script.extras.push_back("new");
    EXPECT_EQ(script.bootScript("{}"), "no boot here");
}

TEST(BridgeScript, TheTemplateIsRebuiltOnlyWhenTheExtrasChange) {
    Resources resources;
    resources.files = {
        {"mac-bridge", "/*__QUORIN_EXTRAS__*/"}, {"shell-bridge", ""}, {"chrome-page", "chrome"}};
    BridgeScript script(resources.loader());
    EXPECT_EQ(script.bootScript("{}"), "");
    const auto loads = resources.loads;
    EXPECT_EQ(script.bootScript("{}"), "");
    EXPECT_EQ(resources.loads, loads);
    script.extras.push_back("chrome-page");
    EXPECT_EQ(script.bootScript("{}"), "chrome");
    EXPECT_GT(resources.loads, loads);
}

TEST(BridgeScript, ResourcesAreUtf8FilesOfTheFolder) {
    quorin::testing::TempFolder folder;
    std::ofstream(folder.path / "good.js") << "let a = 'é';";
    // The byte 0xFF occurs in no UTF-8 text, so the file gives the same result as an absent one.
    std::ofstream(folder.path / "bad.js") << "\xff";
    EXPECT_EQ(loadScriptResource(folder.path, "good"), "let a = 'é';");
    EXPECT_EQ(loadScriptResource(folder.path, "bad"), std::nullopt);
    EXPECT_EQ(loadScriptResource(folder.path, "absent"), std::nullopt);
}

} // namespace
