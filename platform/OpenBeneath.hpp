#pragma once
// Opening a path below a folder descriptor so that no symbolic link and no ".." is
// followed on the way: a link swapped in after a path was checked cannot lead
// elsewhere. Failures leave an invalid Fd and the cause in errno (ELOOP for a link,
// EXDEV for an escape).
#include "platform/Files.hpp"

#include <string_view>

namespace quorin::files {

// relative uses "/" between components; empty names the folder itself; components
// "", "." and ".." are refused with EINVAL. flags are open(2) flags without O_CREAT;
// O_CLOEXEC is always added.
Fd openBeneath(int folder, std::string_view relative, int flags);

// The same by opening one component at a time with O_NOFOLLOW, for kernels without
// openat2.
Fd openBeneathByWalk(int folder, std::string_view relative, int flags);

} // namespace quorin::files
