// open(2) that a signal cannot cut short: the call is made again while it is interrupted.
#pragma once
#include <sys/types.h>

namespace platform {

// The new descriptor, or -1 with errno set.
int open_retrying(const char* path, int flags, mode_t mode = 0);

}  // namespace platform
