// Test entry: no test writes ERROR.txt or stderr by accident. Log text goes to a capture
// that lives for the whole run; tests that check logging make their own LogCapture.
#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    test::LogCapture quiet;
    return RUN_ALL_TESTS();
}
