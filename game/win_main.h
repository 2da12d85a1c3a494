// The life of one game run on the main thread, between the units' start-up and teardown:
// the single-instance guard, the window, the packs, "static.sav", "start", the main loop and
// the shutdown. Reads no arguments.
#pragma once

// 0 on every path that reaches its end, also when another copy already runs. A window that
// cannot be made raises out of it (the raiser logged why), before anything is written.
int WinMain();
