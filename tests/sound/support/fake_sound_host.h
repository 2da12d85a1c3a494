// A SoundHost for tests and the render tool: settable flags and Config values, a record of the
// access flags asked for, and resources from loose folders of a data folder. Installs itself
// for its lifetime.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/pack_storage.h"
#include "sound/sound_host.h"

namespace test {

class FakeSoundHost : public SoundHost {
public:
    explicit FakeSoundHost(const std::string& data_folder);
    ~FakeSoundHost() override;

    bool InRestore() override { return restore; }
    bool InSkip() override { return skip; }
    void AccessFlag(const std::string& name) override { access_flags.push_back(name); }
    int GetConfig(const char* key) override;
    bool OpenResource(pack_in& stream, const std::string& folder, const std::string& name) override;

    bool restore = false;
    bool skip = false;
    std::map<std::string, int> config;
    std::vector<std::string> access_flags;
    std::vector<std::string> opened;  // "folder|name" of every file found

private:
    PackStorage storage_;
};

}  // namespace test
