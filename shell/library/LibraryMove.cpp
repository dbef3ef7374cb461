#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryTexts.hpp"

namespace quorin {

json::Json LibraryService::requestMove(const std::string&, const std::optional<std::filesystem::path>&) {
    throw LibraryError(LibraryError::Code::unavailable, std::string(texts::moveNotBuilt));
}

void LibraryService::runMove() {
    throw LibraryError(LibraryError::Code::unavailable, std::string(texts::moveNotBuilt));
}

} // namespace quorin
