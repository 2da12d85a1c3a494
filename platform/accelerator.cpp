/*
 * Keeps keyboard shortcuts in a heap-allocated table whose pointer serves as the handle, and turns
 * a matching key-down message into a WM_COMMAND sent to the window. The first matching record
 * wins, and true tells the caller the key was used.
 */
#include "platform/accelerator.h"

#include <vector>

#include "platform/window.h"

namespace platform {

struct AcceleratorTable {
    std::vector<ACCEL> records;
};

HACCEL CreateAcceleratorTable(const ACCEL* records, int count) {
    if (!records || count <= 0) return nullptr;
    auto table =
        new AcceleratorTable;  // owned by the caller's handle until DestroyAcceleratorTable
    table->records.assign(records, records + count);
    return table;
}

void DestroyAcceleratorTable(HACCEL table) { delete table; }

bool TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    if (!table || !msg) return false;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
    constexpr BYTE chord = FSHIFT | FCONTROL | FALT;
    for (const ACCEL& record : table->records) {
        if (!(record.fVirt & FVIRTKEY)) continue;
        if (record.key != msg->wParam) continue;
        // Modifiers must match exactly: a Ctrl+S record ignores Ctrl+Shift+S, which leaves that
        // chord free for another record.
        if ((record.fVirt & chord) != (msg->modifiers & chord)) continue;
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(record.cmd, 1), 0);
        return true;
    }
    return false;
}

}  // namespace platform
