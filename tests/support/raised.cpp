/*
 * Runs the body under a capture of its own and, if it raised something, expects that text as the
 * last logged line.
 */
#include "tests/support/raised.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace test {

std::string raised_and_logged(const std::function<void()>& body) {
    LogCapture log;
    std::string message = raised_message(body);
    if (!message.empty()) {
        EXPECT_EQ(log.last(), message) << "raised without logging it last";
    }
    return message;
}

}  // namespace test
