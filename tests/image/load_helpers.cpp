#include "tests/image/load_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/log_capture.h"

namespace fixture {

std::vector<std::string> failed_load_log(const std::string& bytes, const std::string& name) {
    test::LogCapture log;
    named_in in(bytes, name);
    Frames out;
    try {
        ReadFrames(out, in);
        ADD_FAILURE() << "load of " << name << " succeeded";
    } catch (const std::runtime_error& e) {
        // What the caller sees is the last line logged.
        EXPECT_EQ(std::string(e.what()), log.last());
    }
    return log.lines();
}

}  // namespace fixture
