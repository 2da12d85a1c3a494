// Captures every logged message of a test: the debugger is reported attached and its output
// goes here instead of stderr or ERROR.txt. Captures nest: the newest one receives the text.
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    std::string last() const;
    bool empty() const;
    void clear();

private:
    void add(std::string_view text);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogCapture* previous_;
};

}  // namespace test
