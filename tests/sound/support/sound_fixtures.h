// Ogg Vorbis fixtures made on demand with sox and the vorbis tools, into one temporary data
// folder per process, with their reference decodes. Missing tools fail the test, never skip it.
//
//   seam   882,000 stereo frames at 44.1 kHz, LoopStart=44100, LoopEnd=264600
//   mono   1,102,500 mono frames, the same tags
//   ls     seam with LoopStart only          s20    seam without tags
//   short  44,100 stereo frames, seam tags   t1..t4 524,287 / 524,288 stereo, 1,048,575 /
//   hi     96 kHz stereo, 96,000 frames             1,048,576 mono frames
//   c3     3 channels                        empty  no samples
//   junk   not an Ogg file                   lie    s20 with LoopStart=1000000 and its last
//                                                   granule doubled
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// The data folder: fixtures are placed as DATA/<folder>/<name>.ogg by `place`.
const std::filesystem::path& sound_data_folder();

// The fixture's Ogg file (made on first use) and its bytes.
std::filesystem::path ogg_fixture(const std::string& name);
std::string ogg_bytes(const std::string& name);
// s20 re-tagged with these comments ("LoopStart=88200" ...), made on first use.
std::filesystem::path tagged_fixture(const std::vector<std::string>& comments);
// oggdec's raw 16-bit little-endian decode of an Ogg file.
std::string reference_pcm(const std::filesystem::path& ogg);
// Copies the Ogg file to DATA/<folder>/<file name>.
void place(const std::filesystem::path& ogg, const std::string& folder, const std::string& file);

// Runs a shell command built by the tests from their own paths; raises when it fails.
void run_tool(const std::string& command);

std::string read_file_bytes(const std::filesystem::path& path);
std::vector<int16_t> to_samples(const std::string& bytes);

}  // namespace test
