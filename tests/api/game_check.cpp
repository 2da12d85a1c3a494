/*
 * Builds a game folder on disk, runs the headless program on it as a child process and turns what
 * it left behind into an ApiRun. run_in does this for a given folder; GameCheck::Run calls it on
 * the test's own folder, then takes away the lines also found in baseline(), a game that only
 * quits and is run once per process. A test has to write script/main.txt, through Write or Block,
 * before Run, because write_common_files leaves it out. SaveFile and SavedPixel read save/
 * afterwards.
 */
#include "tests/api/game_check.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>

#include "base/memory_stream.h"
#include "image/load.h"
#include "tests/api/layered_pictures.h"

namespace test {

namespace {

// `"" + x` turns numbers and booleans into text, so P prints them alike. The file handle in shot
// is a local: dropping it on return closes the picture without an explicit call.
const char prelude[] =
    "Config <- { Effect = 1, Screen = 0 };\n"
    "function SaveConfig() {}\n"
    "function P(x) { print(\"\" + x); }\n"
    "function shot(n) { local s = Sprite(); s.Screen(); local f = file(SavePath(n), \"wb\"); "
    "s.SaveFile(f); }\n"
    "com[\"\"] = function(args) {};\n"
    "com.say = function(args) { P(args[0]); };\n";

std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The messages of ERROR.txt, each after its "yy/mm/dd hh:mm:ss " stamp and before its CR LF.
std::vector<std::string> error_messages(const std::filesystem::path& path) {
    std::vector<std::string> messages;
    // A missing ERROR.txt fails to open, so lines_of gives no lines and the run counts as free of
    // messages.
    for (std::string line : lines_of(path)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The stamp takes 8 + 1 + 8 + 1 = 18 characters; a line no longer than that is kept whole.
        messages.push_back(line.size() > 18 ? line.substr(18) : line);
    }
    return messages;
}

// Leaves out one occurrence of each baseline line.
std::vector<std::string> without(std::vector<std::string> lines,
                                 const std::vector<std::string>& baseline) {
    // A message seen once in the baseline and three times in the run stays twice, so extra repeats
    // still reach the test.
    for (const std::string& known : baseline) {
        auto found = std::find(lines.begin(), lines.end(), known);
        if (found != lines.end()) lines.erase(found);
    }
    return lines;
}

// The leak checker's note on suppressed third-party leaks ends a sanitized run's stderr; it is
// no report.
std::vector<std::string> without_suppression_note(std::vector<std::string> lines) {
    auto note = std::find(lines.begin(), lines.end(), "Suppressions used:");
    // The row above the heading belongs to the note, so the cut starts one line earlier. With the
    // heading on the first line there is no such row, and note - 1 would point outside the vector.
    if (note != lines.begin() && note != lines.end()) lines.erase(note - 1, lines.end());
    return lines;
}

ApiRun run_in(const std::filesystem::path& root, const std::filesystem::path& game,
              const ApiRunSettings& settings) {
    GameRunOptions options;
    options.program = RUVIMA_HEADLESS_PROGRAM;
    options.root = root;
    options.game_dir = game;
    options.input = settings.input;
    options.environment = settings.environment;
    options.trace = settings.trace;
    const GameRunResult result = run_game(options);
    // ASSERT_* cannot be used in a function that returns a value, so a harness failure marks the
    // test as failed and the outputs are still collected.
    EXPECT_FALSE(result.harness_error()) << "status " << result.status;
    ApiRun run;
    run.status = result.status;
    run.stderr_lines = without_suppression_note(lines_of(result.run_dir / "stderr.txt"));
    run.errors = error_messages(game / "ERROR.txt");
    run.trace = result.trace;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    run.peak_rss_kib = usage.ru_maxrss;
    return run;
}

const ApiRun& baseline() {
    static const ApiRun run = [] {
        static TempDir dir;
        write_common_files(dir);
        dir.write("game/script/main.txt", ".quit\n");
        return run_in(dir.path(), dir.path() / "game", ApiRunSettings{});
    }();
    return run;
}

}  // namespace

void write_common_files(const TempDir& dir) {
    dir.write("game/script/start.txt", ".system boot\n.call main\n");
    dir.write("game/script/title.txt", ".say TITLE\n.quit\n");
    dir.write("game/system/boot.txt", prelude);
    dir.write("game/system/btn.psd", button_psd());
    dir.write("game/system/menu.psd",
              layered_psd({solid_layer("=ok", 100, 50, 40, 20, 255, 0, 0),
                           solid_layer("+ok", 100, 50, 40, 20, 255, 0, 0),
                           solid_layer("*ok", 100, 50, 40, 20, 255, 0, 0),
                           solid_layer("=cancel", 200, 50, 40, 20, 0, 255, 0)},
                          320, 120));
    dir.write("game/system/damaged.psd", "8BPS\x00\x01");
    std::filesystem::create_directories(dir.path() / "game" / "save");
}

// temp_ is declared before game_ in the class, so its folder exists when game_ is derived from it.
GameCheck::GameCheck() : game_(temp_.path() / "game") { write_common_files(temp_); }

void GameCheck::Write(const std::string& relative, const std::string& bytes) const {
    temp_.write("game/" + relative, bytes);
}

// Replaces the whole boot script, so the prelude has to go in again: without it `.say`, P and shot
// would be undefined.
void GameCheck::Boot(const std::string& more) const {
    Write("system/boot.txt", std::string(prelude) + more + "\n");
}

void GameCheck::Block(const std::string& block) const {
    Write("script/main.txt", ".system\n" + block + "\n.end\n.quit\n");
}

std::string GameCheck::SaveFile(const std::string& name) const {
    return temp_.read("game/save/" + name);
}

// A result of 0 can mean an undecodable picture, a point outside it or a pixel that really is
// transparent black.
uint32_t GameCheck::SavedPixel(const std::string& name, int x, int y) const {
    const std::string bytes = SaveFile(name);
    memory_in in(bytes.data(), uint32_t(bytes.size()));
    Image picture;
    try {
        ReadImage(picture, in);
    } catch (const std::exception&) {
        return 0;
    }
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return 0;
    uint32_t value = 0;
    std::memcpy(&value, picture.PixelAt(x, y), 4);
    return value;
}

ApiRun GameCheck::Run(const std::string& input) const {
    ApiRunSettings settings;
    settings.input = input;
    return Run(settings);
}

ApiRun GameCheck::Run(const ApiRunSettings& settings) const {
    ApiRun run = run_in(temp_.path(), game_, settings);
    // On the first Run of a process baseline() plays its game here, after run_in has already
    // measured the peak, so that first peak has no baseline game in it.
    run.stderr_lines = without(run.stderr_lines, baseline().stderr_lines);
    run.errors = without(run.errors, baseline().errors);
    return run;
}

}  // namespace test
