#pragma once
// The lines naming the company that operates the service, for the About panel, the
// settings and the sign-up form. The values are settings of the build.
#include <string>
#include <string_view>

namespace quorin::QuorinOperator {

// The legal company name.
std::string_view name();
// The website, an absolute https address.
std::string_view website();
// The website's domain, for tooltips.
std::string_view domain();
// The postal address on one line.
std::string_view address();
// A one-line notice with a year and the legal name.
std::string_view copyright();
// "Operated by " and the legal name.
const std::string& operatedBy();
// One Markdown sentence naming the operator, linked to the website.
const std::string& signUpMarkdown();

} // namespace quorin::QuorinOperator
