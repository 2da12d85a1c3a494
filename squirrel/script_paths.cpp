/*
 * Hands the script library two hooks, one translating paths and one replacing files; both outlive
 * any VM that uses them.
 */
#include "squirrel/script_paths.h"

#include "platform/files/os_path.h"
#include "sq/stdlib/path_hook.h"
#include "squirrel/script_file_replacement.h"

namespace {

std::optional<std::string> engine_path(std::string_view path, bool for_create) {
    return platform::os_path(path, for_create);
}

}  // namespace

void use_engine_paths_for_scripts() {
    sqstd::set_path_mapping(&engine_path);
    sqstd::set_file_replacer(&engine_file_replacer());
}
