// The sentences screens show for failed requests, and their counts of notes and folders.
#include "screens/FolderTarget.hpp"
#include "screens/ListSelection.hpp"
#include "screens/ScreenErrors.hpp"

#include "engine/EngineFailure.hpp"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <filesystem>
#include <unordered_set>

using namespace quorin;

namespace {

TEST(ScreenErrors, EachFailureReadsAsItsOneSentence) {
    const std::string general = "Something went wrong. Try again.";
    // Holding exception_ptr lets one table mix engine failures, a filesystem error and a thrown
    // int, which doesn't derive from std::exception and so needs a catch-all. The engine's own
    // message is passed on unchanged, with its leading spaces and markup characters. The blank row
    // ends in a multi-byte space, so a test for ASCII spaces alone would show it as an empty
    // toast.
    const struct {
        std::exception_ptr error;
        std::string sentence;
    } rows[] = {
        {std::make_exception_ptr(EngineFailure::engine({"locked", "  This folder is locked.", std::nullopt})),
         "  This folder is locked."},
        // A blank toast would report nothing: an empty or blank message reads as the general one.
        {std::make_exception_ptr(EngineFailure::engine({"x", "", std::nullopt})), general},
        {std::make_exception_ptr(EngineFailure::engine({"x", " \n\t\xE3\x80\x80", std::nullopt})), general},
        {std::make_exception_ptr(EngineFailure::engine({"x", "<b>Name</b> & co", std::nullopt})),
         "<b>Name</b> & co"},
        {std::make_exception_ptr(EngineFailure::timeout("note.star")), "That took too long. Try again."},
        {std::make_exception_ptr(EngineFailure::notReady()),
         "Quorin is still starting. Try again in a moment."},
        {std::make_exception_ptr(EngineFailure::protocolMismatch(1, 2)), general},
        {std::make_exception_ptr(EngineFailure::decoding("ids")), general},
        {std::make_exception_ptr(EngineFailure::transport("closed")), general},
        {std::make_exception_ptr(EngineFailure::pageGone()), general},
        {std::make_exception_ptr(EngineFailure::cancelled()), general},
        {std::make_exception_ptr(std::filesystem::filesystem_error("disk", std::error_code())), general},
        {std::make_exception_ptr(42), general},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ScreenErrors::message(row.error), row.sentence);
}

TEST(FolderTarget, DraftsIsTheTargetWithoutAFolder) {
    EXPECT_EQ(FolderTarget::drafts(), (FolderTarget{std::nullopt, "Drafts"}));
    EXPECT_NE(FolderTarget::drafts(), (FolderTarget{"fld_1", "Drafts"}));
    // The title alone doesn't make a target Drafts; the missing folder id does. Of the three
    // entries two are equal, so the set keeps two.
    const std::unordered_set<FolderTarget> targets{
        FolderTarget::drafts(), {"fld_1", "Drafts"}, FolderTarget::drafts()};
    EXPECT_EQ(targets.size(), 2u);
}

TEST(ListSelection, CountsAreWrittenWithTheLocalesGrouping) {
    // ICU calls return early when the status they are given already holds an error, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    // Folders come before notes, and a zero count is left out unless both are zero, which reads "0
    // notes".
    const struct {
        std::int64_t notes;
        std::int64_t folders;
        const char* phrase;
    } rows[] = {
        {1, 0, "1 note"},
        {0, 0, "0 notes"},
        {1200, 0, "1,200 notes"},
        {0, 1, "1 folder"},
        {0, 3, "3 folders"},
        {3, 2, "2 folders and 3 notes"},
        {1, 1, "1 folder and 1 note"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ListSelection::noun(row.notes, row.folders), row.phrase);
    // The grouping mark follows the default locale at the time of the call, while the words stay
    // English.
    uloc_setDefault("de_DE", &status);
    EXPECT_EQ(ListSelection::noun(1200, 0), "1.200 notes");
    // The default locale belongs to the whole process, so it is set back for tests that run later.
    uloc_setDefault("en_US", &status);
}

} // namespace
