/*
 * Builds the virtual-key records that map the game's keys to command numbers from 0xFF01 to
 * 0xFF2B, with 0 for Alt alone.
 */
#include "platform/win/game_window.h"

namespace platform {

std::vector<ACCEL> game_accelerators() {
    std::vector<ACCEL> table = {
        {FVIRTKEY | FALT, VK_MENU, 0}, {FVIRTKEY, VK_LEFT, 0xFF06},
        {FVIRTKEY, VK_RIGHT, 0xFF07},  {FVIRTKEY, VK_DOWN, 0xFF09},
        {FVIRTKEY, VK_UP, 0xFF08},     {FVIRTKEY, VK_PRIOR, 0xFF0B},
        {FVIRTKEY, VK_NEXT, 0xFF0A},   {FVIRTKEY, VK_SPACE, 0xFF04},
        {FVIRTKEY, VK_RETURN, 0xFF01}, {FVIRTKEY, VK_ESCAPE, kEscapeCommand},
        {FVIRTKEY, VK_TAB, 0xFF1C},    {FVIRTKEY, VK_INSERT, 0xFF12},
        {FVIRTKEY, VK_DELETE, 0xFF13}, {FVIRTKEY, VK_HOME, 0xFF10},
        {FVIRTKEY, VK_END, 0xFF11},
    };
    // F1 (0x70) sends 0xFF20 and F12 (0x7B) sends 0xFF2B; this relies on consecutive key codes.
    for (WORD i = 0; i < 12; ++i) table.push_back({FVIRTKEY, WORD(VK_F1 + i), WORD(0xFF20 + i)});
    return table;
}

}  // namespace platform
