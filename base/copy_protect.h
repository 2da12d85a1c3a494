// Base that makes a class non-copyable: owners of handles and memory derive from it.
#pragma once

namespace copy_protect____ {

class protect {
protected:
    protect() = default;
    ~protect() = default;

public:
    protect(const protect&) = delete;
    protect& operator=(const protect&) = delete;
};

}  // namespace copy_protect____
