// What a piece of code raises, for tests that check an error's whole text.
#pragma once
#include <exception>
#include <functional>
#include <string>

namespace test {

// The text of the E that `body` raises, or "" when it raises nothing. Anything else it raises
// passes through and fails the test.
template <class E = std::exception>
std::string raised_message(const std::function<void()>& body) {
    try {
        body();
    } catch (const E& e) {
        return e.what();
    }
    return {};
}

// raised_message, also expecting the text to be the last line logged meanwhile: every raiser of
// base/error.h logs what it raises. The lines logged meanwhile reach no other capture.
std::string raised_and_logged(const std::function<void()>& body);

}  // namespace test
