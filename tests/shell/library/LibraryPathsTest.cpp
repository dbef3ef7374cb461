/*
 * Tables and single calls pin how LibraryPaths judges strings: which ones are library paths, how a
 * JSON value becomes a path or an error, and how file names split up. A note's file name yields an
 * id, an optional copy label with its provider, and a flag for a cloud placeholder. The tests work
 * on strings alone, without a disk or a queue, and share just one sample id. A new rule usually
 * means a new row, with a refused neighbour beside an accepted one.
 */
#include "shell/library/LibraryPaths.hpp"

#include "shell/library/LibraryError.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using Provider = NoteName::Provider;

namespace {
// Twenty-six characters, the full ULID form. With a shorter value, "-DESKTOP-AB12" after it would
// read as part of a generic id, as in "my-note_1", and not as a copy label.
const std::string ulid = "01HZX3Q8V5K2M9N4P6R7S8T9VW";

NoteName note(std::string id, std::optional<NoteName::Copy> copy = std::nullopt, bool placeholder = false) {
    return {std::move(id), std::move(copy), placeholder};
}
} // namespace

TEST(LibraryPaths, PathRule) {
    // Each part between slashes must be non-empty and neither "." nor "..", though a leading dot
    // as in ".hidden" is allowed. Backslashes, control characters including 0x7F, and bytes that
    // are not UTF-8 are refused anywhere.
    const std::pair<std::string, bool> cases[] = {
        {"notes/a b/c.qnote", true},
        {".hidden/x", true},
        {"quorin-library.json", true},
        {"files/ab/\xC3\xA9t\xC3\xA9", true},
        {"", false},
        {"/notes", false},
        {"notes/", false},
        {"notes//a", false},
        {"notes/./a", false},
        {"notes/../a", false},
        {"..", false},
        {".", false},
        {"notes\\a", false},
        {"notes/\ta", false},
        {"notes/a\x7F", false},
        {"notes/a\nb", false},
        {"notes/\xFF", false},
        {std::string(1024, 'a'), true},
        {std::string(1025, 'a'), false},
        // 512 characters outside the basic plane are 1024 UTF-16 units; one more is too long.
        {[] {
             // These are 512 x 4 = 2048 bytes, so a limit counted in bytes would wrongly refuse
             // this row.
             std::string s;
             for (int i = 0; i < 512; ++i)
                 s += "\xF0\x9F\x98\x80";
             return s;
         }(),
         true},
        {[] {
             // One unit for the "a" and 1024 for the rest make 1025, yet these are just 513
             // characters: a limit counted in characters would let the row through.
             std::string s = "a";
             for (int i = 0; i < 512; ++i)
                 s += "\xF0\x9F\x98\x80";
             return s;
         }(),
         false},
    };
    // The message is cut to 40 bytes because some rows are over a thousand long.
    for (const auto& [path, valid] : cases)
        EXPECT_EQ(LibraryPaths::isValid(path), valid) << path.substr(0, 40);
}

TEST(LibraryPaths, RequirePathAndPathOrRoot) {
    json::Json good = "notes/a.qnote", empty = "", number = 3, bad = "/x";
    EXPECT_EQ(LibraryPaths::requirePath(&good), "notes/a.qnote");
    // The empty string stands for the library's root here, while requirePath refuses it below.
    EXPECT_EQ(LibraryPaths::pathOrRoot(&empty), "");
    EXPECT_EQ(LibraryPaths::pathOrRoot(&good), "notes/a.qnote");
    // The list's type is spelled out because nullptr and the JSON pointers have different types,
    // from which a bare braced list can't be deduced.
    for (const json::Json* value : std::initializer_list<const json::Json*>{&empty, &number, &bad, nullptr}) {
        try {
            LibraryPaths::requirePath(value);
            // FAIL returns from the test, so a missing exception ends the whole loop and not just
            // this round.
            FAIL();
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.code, LibraryError::Code::invalidPath);
            EXPECT_EQ(e.message, "Invalid library path.");
            EXPECT_FALSE(e.path.has_value());
        }
    }
    // A null pointer is not taken for the root; that needs an actual empty string.
    EXPECT_THROW(LibraryPaths::pathOrRoot(nullptr), LibraryError);
    EXPECT_THROW(LibraryPaths::pathOrRoot(&number), LibraryError);
}

TEST(LibraryPaths, Placeholders) {
    // One leading dot and the ".icloud" ending come off, and dots in between stay, so
    // ".a.qnote.icloud" gives "a.qnote".
    EXPECT_EQ(LibraryPaths::placeholderTarget(".x.icloud"), "x");
    EXPECT_EQ(LibraryPaths::placeholderTarget(".a.qnote.icloud"), "a.qnote");
    EXPECT_EQ(LibraryPaths::placeholderName("a.qnote"), ".a.qnote.icloud");
    // In turn: nothing between the dot and the ending, the ending alone, no leading dot, wrong
    // letter case, and the ending not at the end.
    for (const char* name : {"..icloud", ".icloud", "x.icloud", ".x.iCloud", ".x.icloud.txt"})
        EXPECT_FALSE(LibraryPaths::placeholderTarget(name)) << name;
}

TEST(LibraryPaths, NoteNames) {
    // The provider follows from the shape of what comes after the id: a number in parentheses, a
    // bare number after a space, parentheses holding "conflict" in either case, or a hyphen and a
    // name. For "." + ulid + " 3.qnote.icloud" the placeholder wrapping gives true, and what is
    // left, ulid + " 3.qnote", gives the id and the label "3". Hyphen labels are split off only
    // after the ULID, daily and inbox forms; elsewhere a hyphen belongs to the id.
    const std::pair<std::string, std::optional<NoteName>> cases[] = {
        {ulid + ".qnote", note(ulid)},
        {"." + ulid + ".qnote.icloud", note(ulid, std::nullopt, true)},
        {ulid + " (1).qnote", note(ulid, NoteName::Copy{Provider::numbered, "(1)"})},
        {ulid + "(2).qnote", note(ulid, NoteName::Copy{Provider::numbered, "(2)"})},
        {ulid + " 2.qnote", note(ulid, NoteName::Copy{Provider::icloud, "2"})},
        {ulid + " (Conflicted Copy 2024-05-01).qnote",
         note(ulid, NoteName::Copy{Provider::dropbox, "(Conflicted Copy 2024-05-01)"})},
        {ulid + " (Someone's CONFLICT).qnote",
         note(ulid, NoteName::Copy{Provider::dropbox, "(Someone's CONFLICT)"})},
        {ulid + "-DESKTOP-AB12.qnote", note(ulid, NoteName::Copy{Provider::onedrive, "DESKTOP-AB12"})},
        {"." + ulid + " 3.qnote.icloud", note(ulid, NoteName::Copy{Provider::icloud, "3"}, true)},
        {"01hzx3q8v5k2m9n4p6r7s8t9vw-PC.qnote",
         note("01hzx3q8v5k2m9n4p6r7s8t9vw", NoteName::Copy{Provider::onedrive, "PC"})},
        {"daily-2024-05-01-0123456789abcdef.qnote", note("daily-2024-05-01-0123456789abcdef")},
        {"daily-2024-05-01-0123456789abcdef-LAPTOP.qnote",
         note("daily-2024-05-01-0123456789abcdef", NoteName::Copy{Provider::onedrive, "LAPTOP"})},
        {"inbox-0123456789abcdef.qnote", note("inbox-0123456789abcdef")},
        {"inbox-0123456789abcdef-x.qnote",
         note("inbox-0123456789abcdef", NoteName::Copy{Provider::onedrive, "x"})},
        {"my-note_1.qnote", note("my-note_1")},
        // A suffix that is no id leaves the ULID form; the whole base is then no generic id either.
        {ulid + "-a.b.qnote", std::nullopt},
        {ulid + " copy.qnote", std::nullopt},
        {" (1).qnote", std::nullopt},
        {"(1).qnote", std::nullopt},
        {ulid + ".qnote.txt", std::nullopt},
        {ulid + ".QNOTE", std::nullopt},
        {std::string(65, 'a') + ".qnote", std::nullopt},
        {std::string(64, 'a') + ".qnote", note(std::string(64, 'a'))},
        {"a.b.qnote", std::nullopt},
        {ulid + " (\xD9\xA1).qnote", std::nullopt},
        {".qnote", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(LibraryPaths::parseNoteName(name), expected) << name;
}

TEST(LibraryPaths, CopyLabelsAreTrimmedOfSpacesAndTabs) {
    auto parsed = LibraryPaths::parseNoteName(ulid + " (conflict\t) .qnote");
    EXPECT_FALSE(parsed) << "the closing parenthesis must end the name";
    parsed = LibraryPaths::parseNoteName(ulid + " ( conflict ).qnote");
    // The next line reads through the optional, so the test has to stop here if the name was
    // refused.
    ASSERT_TRUE(parsed);
    // The space between id and parenthesis is left out of the label, while the spaces inside the
    // parentheses are kept.
    EXPECT_EQ(parsed->copy->label, "( conflict )");
}

TEST(LibraryPaths, ProviderRawValues) {
    EXPECT_EQ(rawValue(Provider::dropbox), "dropbox");
    EXPECT_EQ(rawValue(Provider::icloud), "icloud");
    EXPECT_EQ(rawValue(Provider::numbered), "numbered");
    EXPECT_EQ(rawValue(Provider::onedrive), "onedrive");
}
