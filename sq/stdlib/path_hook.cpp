/*
 * Keeps the process-wide path mapping in an atomic pointer that is never null, so map_path can
 * load and call it without a check while set_path_mapping replaces it.
 */
#include "sq/stdlib/path_hook.h"

#include <atomic>

namespace sqstd {
namespace {

std::optional<std::string> identity_path(std::string_view path, bool) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(path);
}

std::atomic<path_mapping> current_mapping{&identity_path};

}  // namespace

void set_path_mapping(path_mapping mapping) {
    current_mapping = mapping ? mapping : &identity_path;
}

std::optional<std::string> map_path(std::string_view path, bool for_create) {
    return current_mapping.load()(path, for_create);
}

}  // namespace sqstd
