/*
 * Runs long random sequences of tab operations and checks the model's invariants after each step.
 * For each seed a fresh model is driven by one generator, which picks the operation and its
 * arguments, including unknown ids and positions out of range. The checks follow inside the same
 * loop, so a failure is reported at the first step that breaks a rule. What an operation returns
 * isn't checked here; the point is that no mixture of calls leaves the tabs in a broken state.
 */
#include "tests/screens/TabsTesting.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace quorin {
namespace {

using testing::countingCodes;
using Opening = TabsModel::Opening;

// Random sequences of every operation keep what every reader of the tabs relies on: the home
// tab first, unique ids, an active tab that exists, histories of 1 to 100 routes, the tab limit.
TEST(TabsInvariantTest, RandomOperationsKeepTheModelSound) {
    // Seeds are fixed, and the messages name seed and step, so a failure can be replayed in the
    // same build. Adding or removing a draw anywhere shifts all later choices of that seed.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // Gives 0 to count - 1, so count must be at least 1. For the tabs this holds because the
        // home tab is always there.
        const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        TabsModel model(countingCodes());
        // With just 20 different notes, the same one keeps turning up as a tab, a pane and a
        // closed entry, which is where duplicate ids would arise.
        const auto someNote = [&] { return "n" + std::to_string(pick(20)); };
        const auto someTab = [&] {
            const auto& tabs = model.tabs();
            // One draw in eight names a tab that doesn't exist, so the operations must cope with
            // unknown ids at any moment.
            return pick(8) == 0 ? std::string("nowhere")
                                : tabs[static_cast<std::size_t>(pick(int(tabs.size())))].id;
        };
        const auto someRoute = [&]() -> FrameRoute {
            // Draws 4 and 5 both reach the default, so notes make up a third of the routes.
            switch (pick(6)) {
            case 0:
                return FrameRoute::folder("f" + std::to_string(pick(4)));
            case 1:
                return FrameRoute::calendar(
                    pick(2) ? std::optional<std::string>("2025-01-0" + std::to_string(pick(9) + 1))
                            : std::nullopt);
            case 2:
                return FrameRoute::parse("/folders");
            case 3:
                return FrameRoute::home();
            default:
                return FrameRoute::note(someNote());
            }
        };
        for (int step = 0; step < 400; ++step) {
            const int operation = pick(24);
            // These append tabs, and the tab limit applies after them.
            const bool limited = operation <= 2 || operation == 11;
            switch (operation) {
            case 0:
            case 1:
                model.show(someRoute(), pick(2) ? Opening::replace : Opening::newTab, pick(2));
                break;
            case 2:
                model.addInBackground(someRoute(), pick(2));
                break;
            case 3:
                model.select(someTab());
                break;
            case 4:
                // Runs from -1 to 9, so it includes a negative number and often numbers beyond the
                // open tabs.
                model.selectNumber(pick(11) - 1);
                break;
            case 5:
                // Steps from -3 to 3 cover both directions, and staying put at 0.
                model.selectNext(pick(7) - 3);
                break;
            case 6:
                model.goBack();
                break;
            case 7:
                model.goForward();
                break;
            case 8:
                model.close(someTab());
                break;
            case 9:
                model.closeOthers(someTab());
                break;
            case 10:
                pick(2) ? model.closeToTheLeft(someTab()) : model.closeToTheRight(someTab());
                break;
            case 11:
                model.reopenClosed();
                break;
            case 12:
                model.forget(someNote());
                break;
            case 13:
                model.forgetInHistory(FrameRoute::note(someNote()));
                break;
            case 14:
            case 15:
                model.join(someTab(), someNote());
                break;
            case 16:
                // Gaps run from -1 to 2. A tab with three panes has gaps 0 and 1, so both ends are
                // out of range.
                pick(2) ? model.unjoin(someTab(), pick(4) - 1) : model.unjoinAll(someTab());
                break;
            case 17:
                // Index 3 lies past the last of three panes, and either index may also be meant
                // for a tab without panes.
                model.movePane(someTab(), pick(4), pick(4));
                break;
            case 18:
                model.detachPane(someTab(), someNote());
                break;
            case 19:
                // Zero to three widths of 0.3 often don't match the number of panes, so the
                // refusal is exercised as well as the storing.
                model.setSizes(someTab(), std::vector<double>(static_cast<std::size_t>(pick(4)), 0.3));
                break;
            case 20:
                model.enter("s" + std::to_string(pick(4)));
                break;
            case 21:
                model.setPinned(someTab(), pick(3) != 0);
                break;
            case 22:
                // Target positions from -2 to 13 reach beyond both ends of a short row of tabs.
                model.move(someTab(), pick(16) - 2);
                break;
            case 23:
                // One time in four the model is saved, encoded, decoded and restored into itself,
                // so the following steps run on restored tabs. Encoding is dereferenced directly
                // and so must succeed for any state reached here. Otherwise all tabs are closed,
                // which starts the row afresh.
                if (pick(4) == 0) {
                    auto saved = decodeSaved(*encodeSaved(model.saved()));
                    ASSERT_TRUE(saved);
                    model.restore(*saved);
                } else {
                    model.closeAll();
                }
                break;
            }
            const auto& tabs = model.tabs();
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            ASSERT_FALSE(tabs.empty()) << where;
            ASSERT_TRUE(tabs[0].isHome()) << where;
            std::set<std::string> unique;
            std::size_t unpinned = 0;
            for (std::size_t i = 0; i < tabs.size(); ++i) {
                // The insert fails when an id repeats. Joined tabs are included, so their
                // generated ids must differ as well.
                ASSERT_TRUE(unique.insert(tabs[i].id).second) << where << " repeats " << tabs[i].id;
                ASSERT_GE(tabs[i].history.entries().size(), 1u) << where;
                ASSERT_LE(tabs[i].history.entries().size(), RouteHistory::limit) << where;
                // The index has to point at an existing entry, even after entries were removed
                // from the history by a forget operation.
                ASSERT_GE(tabs[i].history.index(), 0) << where;
                ASSERT_LT(tabs[i].history.index(), static_cast<int>(tabs[i].history.entries().size()))
                    << where;
                ASSERT_FALSE(i > 0 && tabs[i].isHome()) << where;
                // The home tab and pinned tabs are left out of this count, which the limit check
                // below needs.
                if (i > 0 && !tabs[i].pinned) ++unpinned;
                if (tabs[i].panes) {
                    ASSERT_LE(tabs[i].panes->size(), TabsModel::maxPanes) << where;
                }
            }
            ASSERT_TRUE(unique.contains(model.activeID())) << where << " active " << model.activeID();
            // Above the limit only pinned tabs and the one or two the limit spares may stay.
            if (limited && tabs.size() > TabsModel::maxTabs + 1) {
                ASSERT_LE(unpinned, 2u) << where;
            }
            ASSERT_LE(model.closed().size(), TabsModel::closedLimit) << where;
        }
    }
}

} // namespace
} // namespace quorin
