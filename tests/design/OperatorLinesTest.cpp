/*
 * Checks the operator's display lines against strings built from its own name and website, so a
 * change of either needs no edit here.
 */
#include "design/OperatorLines.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

namespace {

TEST(OperatorLines, AreFormedFromTheNameAndWebsite) {
    const std::string name(QuorinOperator::name());
    const std::string website(QuorinOperator::website());
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(website.starts_with("https://"));
    EXPECT_EQ(QuorinOperator::operatedBy(), "Operated by " + name);
    // The name is the Markdown link's label and the website its target; the full stop stays
    // outside the link.
    EXPECT_EQ(QuorinOperator::signUpMarkdown(), "Quorin is operated by [" + name + "](" + website + ").");
    EXPECT_TRUE(QuorinOperator::signUpMarkdown().ends_with(")."));
    EXPECT_FALSE(QuorinOperator::address().empty());
    EXPECT_FALSE(QuorinOperator::copyright().empty());
    EXPECT_NE(website.find(QuorinOperator::domain()), std::string::npos);
}

} // namespace
