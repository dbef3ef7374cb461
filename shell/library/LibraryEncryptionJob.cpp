#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryTexts.hpp"

namespace quorin {

void LibraryService::runEncryptionJob() {
    throw LibraryError(LibraryError::Code::unavailable, std::string(texts::encryptionJobNotBuilt));
}

} // namespace quorin
