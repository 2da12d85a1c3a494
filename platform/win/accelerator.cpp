/*
 * Owns accelerator tables in one process-wide list, hands out raw pointers to them as handles, and
 * turns a matching key-down message into a WM_COMMAND sent to the window.
 */
#include "platform/win/accelerator.h"

#include <memory>
#include <vector>

#include "platform/win/window.h"

namespace platform {

struct AcceleratorTable {
    std::vector<ACCEL> records;
};

namespace {

// The tables behind the handles handed out; a handle stays valid until it is destroyed.
std::vector<std::unique_ptr<AcceleratorTable>>& tables() {
    // Each table has its own heap allocation, so its handle stays put when this vector grows or
    // erases others.
    static std::vector<std::unique_ptr<AcceleratorTable>> owned;
    return owned;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* records, int count) {
    if (!records || count <= 0) return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    table->records.assign(records, records + count);
    return tables().emplace_back(std::move(table)).get();
}

void DestroyAcceleratorTable(HACCEL table) {
    std::erase_if(tables(), [table](const auto& owned) { return owned.get() == table; });
}

bool TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    if (!table || !msg) return false;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
    constexpr BYTE chord = FSHIFT | FCONTROL | FALT;
    for (const ACCEL& record : table->records) {
        if (!(record.fVirt & FVIRTKEY)) continue;
        if (record.key != msg->wParam) continue;
        // FVIRTKEY is masked off first: FVIRTKEY | FALT is 0x11, which leaves 0x10 to compare.
        if ((record.fVirt & chord) != (msg->modifiers & chord)) continue;
        // Nothing reads the table after this send, so the loop does not depend on it surviving the
        // handler.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(record.cmd, 1), 0);
        return true;
    }
    return false;
}

}  // namespace platform
