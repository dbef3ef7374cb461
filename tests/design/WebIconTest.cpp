/*
 * Checks the web icon table: the list of icons, the lookup between icon and name in both
 * directions, and the drawing nodes behind each icon. Most tests walk allWebIcons and test a rule
 * on each entry, printing the icon's name on failure so that the culprit can be found. A smaller
 * group compares a few icons node by node with artwork written out here. The order and uniqueness
 * of the names are tested first, and the lookup test then relies on one name leading to one icon.
 */
#include "design/WebIcon.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorin;

namespace {

using Node = WebIconNode;

// Counts the nodes whose variant currently holds Shape. A shape nested in a path's text is not
// seen, so a circle written as arcs counts as a Path.
template <class Shape> int countShapes(WebIcon icon) {
    int count = 0;
    for (const auto& node : nodes(icon))
        count += std::holds_alternative<Shape>(node.shape);
    return count;
}

TEST(WebIconTest, AllCasesAreTheNamesInByteOrder) {
    // This stops the test on a wrong size, because front() and back() below need a list that is
    // not empty.
    ASSERT_EQ(allWebIcons.size(), 352u);
    EXPECT_EQ(name(allWebIcons.front()), "activity");
    EXPECT_EQ(name(allWebIcons.back()), "zoom-out");
    // Strictly less, not less or equal, so a duplicate name fails as well as a misplaced one. The
    // loop starts at 1 because each step looks back at i - 1.
    for (std::size_t i = 1; i < allWebIcons.size(); ++i)
        EXPECT_LT(name(allWebIcons[i - 1]), name(allWebIcons[i]));
}

TEST(WebIconTest, EveryNameLooksUpItsIcon) {
    for (const auto icon : allWebIcons)
        EXPECT_EQ(webIconNamed(name(icon)), icon) << name(icon);
}

TEST(WebIconTest, IdentifiersAreLowerCamelNames) {
    // The enumerator delete_ carries an underscore because delete is a C++ keyword; its name must
    // not show it.
    const std::vector<std::pair<WebIcon, std::string_view>> cases = {
        {WebIcon::activity, "activity"},
        {WebIcon::alignCenterHorizontal, "align-center-horizontal"},
        {WebIcon::clock3, "clock-3"},
        {WebIcon::grid3x3, "grid-3x3"},
        {WebIcon::delete_, "delete"},
        {WebIcon::faceGrinning, "face-grinning"},
        {WebIcon::bookmarkOff, "bookmark-off"},
        {WebIcon::messageCircleQuestionMark, "message-circle-question-mark"},
        {WebIcon::x, "x"},
        {WebIcon::zoomOut, "zoom-out"},
    };
    for (const auto& [icon, text] : cases)
        EXPECT_EQ(name(icon), text);
}

TEST(WebIconTest, OnlyExactNamesMatch) {
    // The last entry is built with an explicit length of 2 to keep its NUL byte. Since "x" is a
    // real name, a lookup that stopped at the NUL would wrongly find it.
    for (const std::string& text :
         std::vector<std::string>{"Activity", "ACTIVITY", " activity", "activity ", "web:activity", "",
                                  "zoom-out-", "activit", "zoom-outz", std::string("x\0", 2)})
        EXPECT_FALSE(webIconNamed(text)) << text;
}

TEST(WebIconTest, EveryIconHasOneToFifteenNodes) {
    for (const auto icon : allWebIcons) {
        EXPECT_GE(nodes(icon).size(), 1u) << name(icon);
        EXPECT_LE(nodes(icon).size(), 15u) << name(icon);
    }
}

TEST(WebIconTest, OnlyInboxHasAPolylineAndOnlyDatabasesHaveEllipses) {
    for (const auto icon : allWebIcons) {
        EXPECT_EQ(countShapes<Node::Polyline>(icon), icon == WebIcon::inbox ? 1 : 0) << name(icon);
        EXPECT_EQ(countShapes<Node::Polygon>(icon), 0) << name(icon);
        const bool database = icon == WebIcon::database || icon == WebIcon::databaseBackup;
        // Only the presence of an ellipse is tied to the icon here, not how many there are.
        EXPECT_EQ(countShapes<Node::Ellipse>(icon) > 0, database) << name(icon);
    }
}

TEST(WebIconTest, RectanglesHaveEqualCornerRadii) {
    for (const auto icon : allWebIcons)
        for (const auto& node : nodes(icon))
            if (const auto* rect = std::get_if<Node::Rect>(&node.shape)) {
                EXPECT_EQ(rect->rx, rect->ry) << name(icon);
                EXPECT_TRUE(rect->rx == 1 || rect->rx == 2 || rect->rx == 3 || rect->rx == 7) << name(icon);
            }
}

struct GivenIcon {
    WebIcon icon;
    std::vector<WebIconNode> nodes;
};

TEST(WebIconTest, GivenArtworkIsKeptExactly) {
    const std::vector<GivenIcon> given = {
        {WebIcon::check, {Node::Path{"M20 6 9 17l-5-5"}}},
        {WebIcon::x, {Node::Path{"M18 6 6 18"}, Node::Path{"m6 6 12 12"}}},
        {WebIcon::plus, {Node::Path{"M5 12h14"}, Node::Path{"M12 5v14"}}},
        {WebIcon::search, {Node::Path{"m21 21-4.34-4.34"}, Node::Circle{11, 11, 8}}},
        {WebIcon::circleAlert,
         {Node::Circle{12, 12, 10}, Node::Line{12, 8, 12, 12}, Node::Line{12, 16, 12.01, 16}}},
        {WebIcon::database,
         {Node::Ellipse{12, 5, 9, 3}, Node::Path{"M3 5V19A9 3 0 0 0 21 19V5"},
          Node::Path{"M3 12A9 3 0 0 0 21 12"}}},
        {WebIcon::inbox,
         {Node::Polyline{"22 12 16 12 14 15 10 15 8 12 2 12"},
          Node::Path{
              "M5.45 5.11 2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 2 0 0 0 16.76 4H7.24a2 2 0 0 "
              "0-1.79 1.11z"}}},
        {WebIcon::alignEndHorizontal,
         {Node::Rect{4, 2, 6, 16, 2, 2}, Node::Rect{14, 9, 6, 9, 2, 2}, Node::Path{"M22 22H2"}}},
        {WebIcon::activity,
         {Node::Path{
             "M22 12h-2.48a2 2 0 0 0-1.93 1.46l-2.35 8.36a.25.25 0 0 1-.48 0L9.24 2.18a.25.25 0 0 0-.48 "
             "0l-2.35 8.36A2 2 0 0 1 4.49 12H2"}}},
    };
    for (const auto& [icon, expected] : given) {
        // Copied into a vector so that one comparison covers the node count, the order and each
        // payload.
        const auto actual = nodes(icon);
        EXPECT_EQ(std::vector<WebIconNode>(actual.begin(), actual.end()), expected) << name(icon);
    }
}

TEST(WebIconTest, NodesCompareByShapeAndPayload) {
    EXPECT_EQ(WebIconNode(Node::Circle{1, 2, 3}), WebIconNode(Node::Circle{1, 2, 3}));
    EXPECT_NE(WebIconNode(Node::Circle{1, 2, 3}), WebIconNode(Node::Circle{1, 2, 4}));
    // Both hold the same text, so only the kind of shape can tell them apart.
    EXPECT_NE(WebIconNode(Node::Polyline{"1 2"}), WebIconNode(Node::Polygon{"1 2"}));
    EXPECT_NE(WebIconNode(Node::Path{"M1 2"}), WebIconNode(Node::Path{"M1 3"}));
}

} // namespace
