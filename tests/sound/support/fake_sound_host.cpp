/*
 * Lends the sound code a host backed by one data folder: construction adds the folder and installs
 * the object, destruction sets the installed host to null.
 */
#include "tests/sound/support/fake_sound_host.h"

#include "base/path.h"

namespace test {

FakeSoundHost::FakeSoundHost(const std::string& data_folder) {
    storage_.AddPath(data_folder);
    set_sound_host(this);
}

FakeSoundHost::~FakeSoundHost() { set_sound_host(nullptr); }

int FakeSoundHost::GetConfig(const char* key) {
    auto found = config.find(key);
    return found == config.end() ? 0 : found->second;
}

// A name without an extension is tried with "ogg" first, then as it is.
bool FakeSoundHost::OpenResource(pack_in& stream, const std::string& folder,
                                 const std::string& name) {
    bool found = false;
    if (path_extension(name).empty())
        found = storage_.Open(stream, folder, path_change_extension(name, "ogg"));
    if (!found) found = storage_.Open(stream, folder, name);
    // Records the name as it was asked for, without the "ogg" that may have been added; failed
    // opens leave no entry.
    if (found) opened.push_back(folder + "|" + name);
    return found;
}

}  // namespace test
