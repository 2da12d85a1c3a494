// The movie fixtures, written once per test binary by tests/fixtures/make-movies.sh.
#pragma once
#include <filesystem>

namespace test {

// The folder holding tiny.mpg, tiny.mkv, tone.ogg and junk.mpg. Fails the calling test when the
// script cannot run (ffmpeg missing): a movie test that skipped would never have run.
const std::filesystem::path& movie_fixtures();

}  // namespace test
