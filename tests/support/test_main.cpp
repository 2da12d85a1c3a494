// Test entry: no test writes ERROR.txt or stderr by accident. Log text goes to a capture
// that lives for the whole run; tests that check logging make their own LogCapture. Binaries
// that link the headless back end run with its system installed; a test needing another one
// installs it for its own scope.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/log_capture.h"
#ifdef RUVIMA_TEST_HEADLESS_SYSTEM
#include "platform/headless/headless.h"
#include "platform/system/system.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    test::LogCapture quiet;
#ifdef RUVIMA_TEST_HEADLESS_SYSTEM
    platform::InstalledSystem system(platform::headless::make_system());
#endif
    return RUN_ALL_TESTS();
}
