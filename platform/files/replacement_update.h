// A second descriptor on the temporary file of a begun replacement, open for reading and
// writing, for writers that read back what they wrote. The name is opened without following
// a link, and only an empty regular file of this user with no other name is taken, so a name
// planted in the folder since the replacement created it is refused.
#pragma once

#include "platform/files/replace_file.h"

namespace platform {

// The descriptor, owned by the caller, or -1 with errno set.
int open_replacement_for_update(const FileReplacement& replacement);

}  // namespace platform
