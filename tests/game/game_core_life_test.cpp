// The game core's objects exist only between init_game_core and exit_game_core; asking for one
// outside raises one fixed text, so a log line says the same whatever the build.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/game_core.h"
#include "tests/support/raised.h"

namespace {

TEST(GameCoreLife, EveryServiceOutsideItsLifeRaisesTheSameLogicalError) {
    const std::function<void()> services[] = {
        [] { game_window(); },  [] { game_script(); },       [] { pack_storage(); },
        [] { read_history(); }, [] { close_game_window(); },
    };
    for (const auto& service : services)
        EXPECT_EQ(test::raised_and_logged(service), "logical error: game_core[1]");
    init_game_core();
    EXPECT_EQ(test::raised_and_logged(services[1]), "");
    exit_game_core();
    EXPECT_EQ(test::raised_and_logged(services[1]), "logical error: game_core[1]");
}

}  // namespace
