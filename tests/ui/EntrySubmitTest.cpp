// Return in a text entry submits it: the entry holding the focus itself, or the box that holds
// the focus for it; never an entry that another focusable view inside the box holds.
#include "tests/support/BundledFonts.hpp"
#include "ui/Button.hpp"
#include "ui/Observable.hpp"
#include "ui/Shape.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Hosts one entry view whose text and submit count the test can read. The view's closures hold a
// pointer to this object, so a Field must stay where it was built while its driver lives.
struct Field {
    explicit Field(std::function<View(Binding<std::string>, std::function<void()>)> make)
        : driver(
              [this, make] {
                  const Binding<std::string> text([this] { return typed.get(); },
                                                  [this](const std::string& value) { typed.set(value); });
                  return make(text, [this] { ++submits; });
              },
              {300, 120}) {
        // The bundled fonts go in before the first turn, so the entry is laid out with them and
        // not with whatever the machine has installed. After advance(0) the tree exists and can
        // take keys.
        driver.host().setEnvironment(testing::bundledFontsEnvironment());
        driver.advance(0);
    }

    Observable<std::string> typed{"query"};
    int submits = 0;
    // Declared last because the body it is given reads typed and submits: members are built in
    // this order and destroyed in reverse, so both outlive the driver.
    ViewDriver driver;
};

TEST(EntrySubmitTest, ReturnSubmitsTheEntryInFocus) {
    const auto own = [](Binding<std::string> text, std::function<void()> submit) {
        return TextEntry(text, "Search", submit).frame(200, 30).identifier("target");
    };
    // The bare leaf sits in a box that is focusable itself, so Tab lands on the box and Return has
    // to find its way from there to the entry inside.
    const auto boxed = [](Binding<std::string> text, std::function<void()> submit) {
        return TextEntryLeaf(text, "Search", submit)
            .padding(10)
            .contentShape(Rectangle())
            .focusable()
            .identifier("target");
    };
    const auto disabled = [](Binding<std::string> text, std::function<void()> submit) {
        return TextEntry(text, "Search", submit).frame(200, 30).identifier("target").disabled(true);
    };
    // Each row presses one key and gives the number of submits it should cause. The row without
    // focus skips the Tab, which shows that Return does not go looking for an entry by itself.
    const struct {
        const char* name;
        std::function<View(Binding<std::string>, std::function<void()>)> make;
        unsigned key;
        bool focus;
        int submits;
    } cases[] = {
        {"own focus", own, GDK_KEY_Return, true, 1},
        {"keypad enter", own, GDK_KEY_KP_Enter, true, 1},
        {"another key", own, GDK_KEY_a, true, 0},
        {"not focused", own, GDK_KEY_Return, false, 0},
        {"box holds the focus", boxed, GDK_KEY_Return, true, 1},
        {"disabled", disabled, GDK_KEY_Return, true, 0},
    };
    for (const auto& row : cases) {
        Field field(row.make);
        // Nothing has the focus at the start, so one Tab is enough to reach the first view that
        // accepts it.
        if (row.focus) field.driver.key(GDK_KEY_Tab);
        field.driver.key(row.key);
        EXPECT_EQ(field.submits, row.submits) << row.name;
        // Submitting must neither clear nor change the text. The "another key" row also expects
        // "query", so the key press alone types nothing here.
        EXPECT_EQ(field.typed.peek(), "query") << row.name;
    }
}

TEST(EntrySubmitTest, AKeyHandlerThatTakesReturnComesFirst) {
    Field field([](Binding<std::string> text, std::function<void()> submit) {
        return TextEntry(text, "Search", submit)
            .onKeyDown([](const KeyPress& key) { return key.key == GDK_KEY_Return; })
            .frame(200, 30)
            .identifier("target");
    });
    field.driver.key(GDK_KEY_Tab);
    // The key counts as taken although nothing was submitted, so it was the handler that took it
    // and the entry never saw it.
    EXPECT_TRUE(field.driver.key(GDK_KEY_Return));
    EXPECT_EQ(field.submits, 0);
}

TEST(EntrySubmitTest, AnEntryHeldByAFocusableViewInsideTheFocusedOneIsNotItsToSubmit) {
    Field field([](Binding<std::string> text, std::function<void()> submit) {
        // Unlike the bare leaf in the boxed case above, a TextEntry takes the focus itself. The
        // outer box therefore does not hold the focus on its behalf, and Return on the box must
        // not reach it.
        return VStack({Button("go", ColorView({0, 0, 255, 1}).frame(80, 20), [] {}).identifier("go"),
                       TextEntry(text, "Search", submit).frame(200, 30)})
            .padding(8)
            .contentShape(Rectangle())
            .focusable()
            .identifier("outer");
    });
    // The focus is set by identity so that the outer box has it whatever the Tab order is. The
    // lookup relies on the layout already done in Field's constructor.
    field.driver.host().focus(field.driver.host().tree().find("outer")->identity);
    field.driver.key(GDK_KEY_Return);
    EXPECT_EQ(field.submits, 0);
}

} // namespace
} // namespace quorin::ui
