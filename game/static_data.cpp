// "static.sav": the global variables and the read history, read once at start and written
// once at exit. The file is only ever replaced whole; one that could not be read is kept as
// "static.sav.bak" before it is replaced, so what the player had is never lost unseen.
#include <vector>

#include "base/buffer_io.h"
#include "base/buffered_in.h"
#include "base/file_replace.h"
#include "base/file_stream.h"
#include "base/fs.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/read_history.h"
#include "game/save_magic.h"
#include "game/variable_block.h"

namespace {

constexpr const char* kStaticName = "static.sav";
constexpr uint32_t kGlobalCount = GameScriptI::kLocalFirst;
constexpr uint32_t kCopyChunk = 1 << 16;

// Raises when the copy cannot be made; the backup is replaced only by a whole copy.
void keep_backup(const std::string& path) {
    file_in in(path);
    file_replace_out backup(path + ".bak");
    std::vector<uint8_t> chunk(kCopyChunk);
    while (uint32_t got = in.read(chunk.data(), kCopyChunk)) backup.write(chunk.data(), got);
    backup.commit();
}

}  // namespace

void GameMain::SaveStatic() {
    try {
        ReadHistory& read = read_history();
        buffer_io data;
        WriteSaveMagic(data);
        write_variable_block(data, game_script().variables().data(), kGlobalCount);
        WriteSaveMagic(data);
        WriteReadHistory(data);

        std::string path = SavePath(kStaticName);
        if (read.unread_file && fs_is_file(path)) keep_backup(path);
        file_replace_out out(path);
        out.write(data.bytes().data(), data.size());
        out.commit();
        read.unread_file = false;
    } catch (...) {
        // Logged by the raiser; the file on disk is as it was.
    }
}

void GameMain::LoadStatic() {
    try {
        ReadHistory& read = read_history();
        std::string path = SavePath(kStaticName);
        // Anything but a regular file (a FIFO, a device) is never opened.
        if (!fs_is_file(path)) return;
        read.unread_file = true;
        file_in file(path);
        // The history comes a few bytes at a time.
        buffered_in in(file);
        CheckSaveMagic(in);
        read_variable_block(in, game_script().variables().data(), kGlobalCount);
        CheckSaveMagic(in);
        LoadReadHistory(in);
        read.unread_file = false;
    } catch (...) {
        // Logged by the raiser; what was read before the failure stays.
    }
}
