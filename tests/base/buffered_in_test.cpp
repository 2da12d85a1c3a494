// A chunked reader must read, tell, seek and skip exactly as its source would on its own.
#include "base/buffered_in.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/memory_stream.h"

namespace {

// Runs the same operations on a plain memory_in and on a buffered_in over a second one, and
// compares the position after each step, so a mistake shows at the step that made it.
TEST(BufferedIn, BehavesAsItsSourceUnderRandomOperations) {
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
    // A fixed seed makes a failure repeat at the chunk and step it prints.
    std::mt19937 random(5);
    // From one byte at a time to a chunk larger than the whole source of 1000 bytes.
    for (uint32_t chunk : {1u, 4u, 64u, 5000u}) {
        memory_in model(bytes.data(), uint32_t(bytes.size()));
        memory_in source(bytes.data(), uint32_t(bytes.size()));
        buffered_in in(source, chunk);
        for (int step = 0; step < 2000; ++step) {
            int op = int(random() % 8);
            if (op < 5) {
                // Mostly 0 to 11 bytes; op 4 goes up to 299, across several chunks of 64.
                uint32_t count = random() % (op == 4 ? 300 : 12);
                std::string expected(count, '\0'), got(count, '\0');
                uint32_t expected_count = model.read(expected.data(), count);
                ASSERT_EQ(in.read(got.data(), count), expected_count) << chunk << " " << step;
                ASSERT_EQ(got.substr(0, expected_count), expected.substr(0, expected_count));
            } else if (op == 5) {
                // Up to 1099, so some seeks aim past the end.
                uint32_t position = random() % 1100;
                model.seek(position);
                in.seek(position);
            } else {
                // From -100 to 99. The cast comes before the subtraction, which would wrap in
                // unsigned arithmetic.
                int32_t distance = int32_t(random() % 200) - 100;
                model.skip(distance);
                in.skip(distance);
            }
            ASSERT_EQ(in.tell(), model.tell()) << chunk << " " << step;
            ASSERT_EQ(in.remaining(), model.remaining()) << chunk << " " << step;
            ASSERT_EQ(in.size(), model.size());
        }
    }
}

}  // namespace
