// The focus bound to a value both ways: clicks and Tab write it, setting it moves the focus.
#include "ui/FocusBinding.hpp"

#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Two focusable views, of which just the first is bound to wanted. The state is held by shared
// pointers, so the views, their handlers and the test all see the same value and the same key log.
struct Form {
    std::shared_ptr<Observable<bool>> wanted = std::make_shared<Observable<bool>>(false);
    std::shared_ptr<std::vector<std::string>> keysHeard = std::make_shared<std::vector<std::string>>();

    // The pointers are copied into the closure instead of capturing this, so the body does not
    // depend on the Form staying alive.
    std::function<View()> body() const {
        return [wanted = wanted, keysHeard = keysHeard] {
            const Binding<bool> focus([wanted] { return wanted->get(); },
                                      [wanted](bool on) { wanted->set(on); });
            const auto heard = [keysHeard](std::string who) {
                return [keysHeard, who](const KeyPress&) {
                    keysHeard->push_back(who);
                    // Taking every key makes the driver's key() report true while either view has
                    // the focus; the first test relies on the opposite, false, once nobody has it.
                    return true;
                };
            };
            return VStack({focused(ColorView({0, 0, 0, 1}).frame(40, 20), focus)
                               .onKeyDown(heard("field"))
                               .identifier("field"),
                           ColorView({0, 0, 0, 1})
                               .frame(40, 20)
                               .focusable()
                               .onKeyDown(heard("other"))
                               .identifier("other")},
                          HorizontalAlignment::center, 0);
        };
    }
};

TEST(FocusBindingTest, SettingTheBindingMovesTheFocusOnTheNextTurn) {
    Form form;
    ViewDriver driver(form.body(), {40, 40});
    driver.host().update();
    EXPECT_FALSE(driver.host().focusedIdentity());
    form.wanted->set(true);
    // The update rebuilds the view with the new value but leaves the focus alone. The move waits
    // for the next turn, which advance(0) runs without letting time pass.
    driver.host().update();
    EXPECT_FALSE(driver.host().focusedIdentity()) << "not during the update itself";
    driver.advance(0);
    driver.key(GDK_KEY_a);
    EXPECT_EQ(*form.keysHeard, (std::vector<std::string>{"field"}));
    // Set false while the view holds it, the focus goes away.
    form.wanted->set(false);
    driver.advance(0);
    EXPECT_FALSE(driver.host().focusedIdentity());
    EXPECT_FALSE(driver.key(GDK_KEY_a));
}

TEST(FocusBindingTest, ClicksAndTabWriteTheBinding) {
    Form form;
    ViewDriver driver(form.body(), {40, 40});
    driver.click("field");
    EXPECT_TRUE(form.wanted->peek());
    // The binding belongs to the other view, yet it must turn false here because its own view has
    // lost the focus.
    driver.click("other");
    EXPECT_FALSE(form.wanted->peek());
    driver.key(GDK_KEY_Tab);
    EXPECT_TRUE(form.wanted->peek()) << "Tab from the last view wraps round to the field";
    // One more turn lets the changed binding act on the view. It now agrees with the focus, so the
    // key must still arrive at the field.
    driver.advance(0);
    driver.key(GDK_KEY_a);
    EXPECT_EQ(*form.keysHeard, (std::vector<std::string>{"field"}))
        << "the binding keeps the focus where it is";
}

TEST(FocusBindingTest, ABindingFalseLeavesAnotherViewsFocusAlone) {
    Form form;
    ViewDriver driver(form.body(), {40, 40});
    driver.click("other");
    // The value was false already, so setting it may change nothing; the explicit invalidate makes
    // sure the body is built again with a false binding while the other view holds the focus.
    form.wanted->set(false);
    driver.host().context()->invalidate();
    driver.advance(0);
    driver.key(GDK_KEY_a);
    EXPECT_EQ(*form.keysHeard, (std::vector<std::string>{"other"}));
}

} // namespace
} // namespace quorin::ui
