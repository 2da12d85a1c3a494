// Every thread that creates device objects joins the multithreaded apartment once, right
// before its first creation; a worker leaves it when its body ends, the main thread never.
#pragma once

// Initialises this thread once; later calls do nothing.
void com_init();

// Uninitialises this thread when it was initialised. The thread's flag stays set, so a later
// com_init on the same thread does not start it again.
void com_uninit();
