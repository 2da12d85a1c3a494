// The outermost frame of a tool's main: whatever escapes `body` becomes one line on stderr,
// "TOOL: reason", and exit status 1, instead of an abort.
#pragma once
#include <cstdio>
#include <exception>
#include <functional>

inline int report_failures(const char* tool, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: stopped by an unknown error\n", tool);
    }
    return 1;
}
