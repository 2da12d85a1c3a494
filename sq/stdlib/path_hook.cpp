#include "sq/stdlib/path_hook.h"

#include <atomic>

namespace sqstd {
namespace {

std::optional<std::string> identity_path(std::string_view path, bool) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(path);
}

std::atomic<path_mapping> current_mapping{&identity_path};
std::atomic<const file_replacer*> current_replacer{nullptr};

}  // namespace

void set_path_mapping(path_mapping mapping) {
    current_mapping = mapping ? mapping : &identity_path;
}

std::optional<std::string> map_path(std::string_view path, bool for_create) {
    return current_mapping.load()(path, for_create);
}

void set_file_replacer(const file_replacer* replacer) { current_replacer = replacer; }

const file_replacer* installed_file_replacer() { return current_replacer.load(); }

}  // namespace sqstd
