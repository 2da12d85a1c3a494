// What whole runs report for timing and sound checks: RUVIMA_REPORT_STARTUP's phase lines on
// stderr from both programs, and the mix headless runs write to RUVIMA_HEADLESS_AUDIO_CAPTURE.
#include <signal.h>

#include <functional>
#include <sstream>
#include <thread>

#include "tests/game/game_run_fixture.h"

namespace {

using test::file_bytes;

struct Phase {
    std::string name;
    unsigned long long ns;
};

std::vector<Phase> startup_lines(const std::string& stderr_text) {
    std::vector<Phase> phases;
    std::istringstream lines(stderr_text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        Phase phase;
        if (words >> word && word == "startup" && words >> phase.name >> phase.ns)
            phases.push_back(phase);
    }
    return phases;
}

struct Program {
    const char* label;
    const char* path;
    std::vector<std::string> environment;
};

class StartupReport : public test::GameRunTest, public testing::WithParamInterface<Program> {
protected:
    // Starts the program with `report` as RUVIMA_REPORT_STARTUP, lets it run until `ready`
    // says so about its stderr (at most 20 s), then ends it with SIGTERM.
    test::GameRunResult RunUntil(const char* report,
                                 const std::function<bool(const std::string&)>& ready) {
        WriteStart(".var G0 seen\n");
        test::GameRunOptions options = Options();
        options.program = GetParam().path;
        options.environment = GetParam().environment;
        options.environment.push_back(std::string("RUVIMA_REPORT_STARTUP=") + report);
        test::GameProcess run(options);
        for (int i = 0; i < 2000 && !ready(file_bytes(run.run_dir() / "stderr.txt")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        run.Signal(SIGTERM);
        return run.Wait();
    }
};

TEST_P(StartupReport, NamesEveryPhaseOnceInOrder) {
    test::GameRunResult r = RunUntil("1", [](const std::string& err) {
        return err.find("startup first-present") != std::string::npos;
    });
    EXPECT_EQ(r.status, 0);
    std::vector<Phase> phases = startup_lines(r.stderr_text);
    std::vector<std::string> names;
    for (const Phase& p : phases) names.push_back(p.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"main", "mounted", "static", "started", "first-present"}))
        << r.stderr_text;
    for (size_t i = 1; i < phases.size(); ++i) EXPECT_LE(phases[i - 1].ns, phases[i].ns);
}

TEST_P(StartupReport, SaysNothingUnlessAsked) {
    // Half a second is past the first present on any machine that passes the test above.
    auto started = std::chrono::steady_clock::now();
    test::GameRunResult r = RunUntil("0", [&](const std::string&) {
        return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(500);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(startup_lines(r.stderr_text).empty()) << r.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, StartupReport,
    testing::Values(
        Program{"headless", RUVIMA_HEADLESS_PROGRAM, {}},
        Program{"sdl", RUVIMA_SDL_PROGRAM, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}}),
    [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.label); });

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

using AudioCaptureRun = test::GameRunTest;

// The device opens at start and the run closes at 1000 ms of virtual time: exactly 44100
// silent frames, under a header that says so.
TEST_F(AudioCaptureRun, HoldsEveryFrameOfTheRun) {
    WriteStart(".var G0 seen\n");
    const std::filesystem::path wav = root() / "capture.wav";
    test::GameRunOptions options = Options("1000 close\n");
    options.environment = {"RUVIMA_HEADLESS_AUDIO_CAPTURE=" + wav.string()};
    test::GameRunResult r = Run(options);
    EXPECT_EQ(r.status, 0);
    const std::string bytes = file_bytes(wav);
    ASSERT_EQ(bytes.size(), 44u + 44100u * 4u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), 36u + 44100u * 4u);
    EXPECT_EQ(le32(bytes, 40), 44100u * 4u);
    EXPECT_EQ(bytes.substr(44), std::string(44100 * 4, '\0'));
}

TEST_F(AudioCaptureRun, AnUnwritableCaptureEndsTheRunAsAHarnessError) {
    WriteStart(".var G0 seen\n");
    test::GameRunOptions options = Options("1000 close\n");
    options.environment = {"RUVIMA_HEADLESS_AUDIO_CAPTURE=" + (root() / "no/such/c.wav").string()};
    test::GameRunResult r = test::run_game(options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.stderr_text.find("headless: cannot write the audio capture"), std::string::npos)
        << r.stderr_text;
}

}  // namespace
