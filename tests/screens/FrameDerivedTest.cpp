// What a window derives from its frame model: names and counts, the sidebar's state, the
// assistant and help state, and the owner's floating notes.
#include "screens/Observation.hpp"
#include "screens/SignalBus.hpp"
#include "screens/ThisDevice.hpp"
#include "screens/WindowNames.hpp"

#include "tests/screens/FrameTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using contract::JSONValue;
using testing::FrameTest;

// Builds a session with two fixed spaces, "personal" and "work". `space` needn't be one of them,
// which is how a space missing from the list is tested. The first is called "Home base" so that a
// name found in the list can't be mistaken for the fallback "Personal".
contract::SessionValue session(contract::SessionValue::Mode mode, std::string space, std::string name,
                               std::string email) {
    contract::SessionValue value{};
    value.mode = mode;
    value.space = std::move(space);
    value.profile.name = std::move(name);
    value.profile.email = std::move(email);
    value.spaces = {contract::SpaceInfo{}, contract::SpaceInfo{}};
    value.spaces[0].id = "personal";
    value.spaces[0].name = "Home base";
    value.spaces[1].id = "work";
    value.spaces[1].name = "Team";
    return value;
}

TEST(WindowNamesTest, SpaceAndAccountNames) {
    using Mode = contract::SessionValue::Mode;
    struct Case {
        const char* name;
        std::optional<contract::SessionValue> session;
        std::string space;
        std::string account;
    };
    auto empty = session(Mode::account, "work", "Ana", "ana@example.org");
    empty.spaces.clear();
    // Local mode wins over the list: "work" is listed as "Team", yet the name is "On this
    // computer". In account mode an empty list and an unlisted space both give "Personal". The
    // account falls back to the email when the profile has no name, and to nothing before the
    // session is loaded.
    const std::vector<Case> cases = {
        {"not loaded", std::nullopt, "Quorin", ""},
        {"local", session(Mode::local, "work", "Ana", "ana@example.org"), "On this computer", "Ana"},
        {"no spaces", empty, "Personal", "Ana"},
        {"current space", session(Mode::account, "work", "", "ana@example.org"), "Team", "ana@example.org"},
        {"space not listed", session(Mode::account, "gone", "Ana", "a@b"), "Personal", "Ana"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(WindowNames::spaceName(each.session), each.space) << each.name;
        EXPECT_EQ(WindowNames::accountName(each.session), each.account) << each.name;
    }
    EXPECT_EQ(ThisDevice::noun, "computer");
    EXPECT_TRUE(HardwareKeyboard::shared().connected());
}

TEST(WindowNamesTest, UnreadCountPrefersTheLoadedList) {
    contract::PlacesValue places{};
    places.current = "acct:b";
    places.places = {contract::PlaceRow{}, contract::PlaceRow{}};
    places.places[0].id = "acct:a";
    places.places[0].unread = 9;
    places.places[1].id = "acct:b";
    places.places[1].unread = 3;
    // Without a loaded list the count is that of the current place alone: 3, and neither the 9 of
    // the other place nor the sum of 12.
    EXPECT_EQ(WindowNames::unreadCount(std::nullopt, places), 3);
    // A loaded list with nothing unread is an answer too, so its 0 wins over the 3 of the place.
    EXPECT_EQ(WindowNames::unreadCount(contract::NotificationsValue{0, {}}, places), 0);
    places.current = std::nullopt;
    // With no current place there is no row to look up, and the count is 0 although the rows have
    // unread items.
    EXPECT_EQ(WindowNames::unreadCount(std::nullopt, places), 0);
    EXPECT_EQ(WindowNames::unreadCount(std::nullopt, std::nullopt), 0);
}

TEST_F(FrameTest, DerivedStateFollowsTheDemoEngine) {
    EXPECT_FALSE(frame->accountName().empty());
    EXPECT_FALSE(frame->sidebar().empty());
    EXPECT_EQ(frame->route(), FrameRoute::home());
    EXPECT_EQ(frame->activeNote(), std::nullopt);
    open(note(0));
    ASSERT_TRUE(frame->activeNote());
    EXPECT_EQ(frame->activeNote()->id, note(0));
    EXPECT_EQ(frame->history().current(), FrameRoute::note(note(0)));
    EXPECT_EQ(FrameModel::barHeight, 60);
    // The frame loads its notifications on this event, and the next line reads them without
    // checking that they are there.
    push("engine.ready", JSONValue::from(contract::EngineReadyEvent{}));
    EXPECT_EQ(frame->unreadCount(), frame->notifications()->unread);
}

TEST_F(FrameTest, FocusModeHidesTheSidebarOnlyOverANote) {
    frame->setFocusMode(true);
    // Focus mode is on, but over the home tab it has no effect. Opening a note hides the sidebar
    // with no further call.
    EXPECT_FALSE(frame->sidebarHidden());
    open(note(0));
    EXPECT_TRUE(frame->sidebarHidden());
    frame->setFocusMode(false);
    EXPECT_FALSE(frame->sidebarHidden());
    frame->toggleSidebar();
    EXPECT_TRUE(frame->sidebarCollapsed());
    EXPECT_TRUE(frame->sidebarHidden());
    // Undoes the collapse, so the floating part starts with the sidebar open.
    frame->toggleSidebar();

    frame->setSidebarFloats(true);
    // Once the sidebar floats, the same toggle shows and hides the overlay and leaves the
    // collapsed state as it was.
    frame->toggleSidebar();
    EXPECT_TRUE(frame->sidebarOverlayShown());
    frame->toggleSidebar();
    EXPECT_FALSE(frame->sidebarOverlayShown());
    EXPECT_FALSE(frame->sidebarCollapsed());
}

TEST_F(FrameTest, TheGraphViewsAreWatchedOnce) {
    const auto watching = engine->watchCount();
    // The watch starts with this first call. The second returns the same views, so the engine sees
    // one watch more than before and not two.
    const auto first = frame->dnaViews();
    settle();
    EXPECT_EQ(frame->dnaViews(), first);
    settle();
    EXPECT_EQ(engine->watchCount(), watching + 1);
}

TEST_F(FrameTest, FloatingNotesGoToAnOwnerThatFloats) {
    // The fixture's host can't float notes, and the request must pass without harm.
    frame->floatNote(note(0));
    auto floating = std::make_shared<testing::FloatingHost>();
    // The frame doesn't keep its host alive, so `floating` has to live as long as the test needs
    // it.
    frame->host = floating;
    frame->floatNote(note(0));
    EXPECT_EQ(floating->floated, std::vector<std::string>{note(0)});
    EXPECT_FALSE(host->frameCanFloatNotes());
    EXPECT_EQ(host->frameDeviceLock(), std::nullopt);
    EXPECT_FALSE(frame->touchId());
}

TEST_F(FrameTest, AskingTheAssistantDependsOnWhatTheTabShows) {
    // On the home tab the call opens and closes the frame's own panel, with no part for the page.
    frame->askAI();
    EXPECT_TRUE(frame->askAiOpen());
    frame->askAI();
    EXPECT_FALSE(frame->askAiOpen());

    open(note(0));
    frame->askAI();
    settle();
    EXPECT_EQ(sentToPage("ai"), 1);
    // The frame knows of the page's panel through this event. Without it the next call would ask
    // for the panel to open again instead of closing it.
    push("editor.panel", JSONValue(JSONValue::Object{{"panel", JSONValue("ai")}}));
    frame->askAI();
    settle();
    EXPECT_EQ(sentToPage("panel.close"), 1);
    EXPECT_FALSE(frame->askAiOpen());

    int focused = 0;
    const auto listening =
        SignalBus::shared().listen(std::string(FrameModel::focusAiComposer), [&] { ++focused; });
    // This tab is the assistant itself, so the call only signals its composer to take the focus
    // and opens no panel beside it.
    frame->open(FrameRoute::web("/ai"));
    frame->askAI();
    EXPECT_EQ(focused, 1);
    EXPECT_FALSE(frame->askAiOpen());

    frame->open(FrameRoute::folder("fld_work"));
    // Unlike askAI(), this has nothing to fall back on without a note, so both counts stay at 1.
    frame->toggleNoteAI();
    settle();
    EXPECT_EQ(sentToPage("ai"), 1);
    EXPECT_EQ(sentToPage("panel.close"), 1);
}

TEST_F(FrameTest, AskingAboutAFolderOrAQuestionOpensThePanelOnce) {
    frame->askAI(std::string("fld_work"), std::string("Work"));
    EXPECT_EQ(frame->askAbout(), (FrameModel::AskAbout{"fld_work", "Work"}));
    EXPECT_TRUE(frame->askAiOpen());
    int changes = 0;
    Observer watching(loop, [&] {
        frame->askAiOpen();
        ++changes;
    });
    // The panel is already open when the question is asked, so the observer that reads its state
    // has run just once by the end.
    frame->askAI(std::string("What changed this week?"));
    settle();
    EXPECT_EQ(frame->askQuestion(), "What changed this week?");
    EXPECT_EQ(changes, 1);
}

TEST_F(FrameTest, HelpOpensAtTheShortcutsInTheTabThatShowsIt) {
    frame->open(FrameRoute::web("/help"));
    const auto help = frame->tabs->activeID();
    frame->selectTab(std::string("home"));
    // The tab with the help page is still there in the background, and it is selected again
    // instead of a second one being opened.
    frame->openHelpShortcuts();
    EXPECT_TRUE(frame->helpAtShortcuts());
    EXPECT_EQ(frame->tabs->activeID(), help);
    EXPECT_EQ(frame->stepSidebarFind, nullptr);
}

} // namespace
} // namespace quorin
