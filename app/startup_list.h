// The units' start-up and teardown as one list: each unit's init in order, the exits in exact
// reverse.
#pragma once

// Runs every init on construction and, for the units that started, every exit on destruction.
// An init that raises tears down the units before it, then the error leaves the constructor.
class StartupList {
public:
    StartupList();
    ~StartupList();
    StartupList(const StartupList&) = delete;
    StartupList& operator=(const StartupList&) = delete;

private:
    int started_ = 0;
};
