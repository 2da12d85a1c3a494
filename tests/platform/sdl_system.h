// Tests of the SDL back end run with its system installed for the test's own scope.
#pragma once
#include <gtest/gtest.h>

#include "platform/sdl/sdl.h"
#include "platform/system/system.h"

namespace test {

class SdlSystemTest : public ::testing::Test {
protected:
    platform::InstalledSystem sdl_system_{platform::sdl::make_system()};
};

}  // namespace test
