// Stand-ins for the commands a game supplies (message text, "macro", "mode") and a few that
// exercise the command interfaces. They all record into one transcript.
//   ""/mode/macro/rec  args as raw bytes; run: text("A","B"), mode(), rec("x")
//   sel N              result N, then the following "case" lines test it
//   save               records "save" and keeps the VM section in last_save
//   reload F           loads F, then stores a result on the instance that ran it
#pragma once
#include <string>
#include <vector>

namespace test {

struct Transcript {
    std::vector<std::string> records;
    std::vector<int> pages;  // Page() seen by each compile of the text command
    std::string last_save;

    void clear() {
        records.clear();
        pages.clear();
        last_save.clear();
    }
};

Transcript& transcript();

}  // namespace test
