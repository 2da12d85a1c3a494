/*
 * Connects window objects to platform windows. Create hands ObjectProc and the object to the
 * platform; ObjectProc finds the object again through the window's user pointer and passes each
 * message through Dispatch to WndProc. The first message to arrive that way sets hwnd, so handlers
 * can use it before Create returns. WM_DESTROY breaks the link again.
 */
#include "display/window.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "base/error.h"
#include "platform/win/window.h"

namespace {

// The class name a window gets when its option names none: its most derived class.
std::string type_name(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

}  // namespace

Window::Option::Option()
    : class_style(CS_HREDRAW | CS_VREDRAW),
      style(0),
      ex_style(0),
      parent(nullptr),
      menu(nullptr),
      icon(nullptr),
      cursor(nullptr),
      background(reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOW + 1))),
      param(nullptr),
      x(CW_USEDEFAULT),
      y(CW_USEDEFAULT),
      width(CW_USEDEFAULT),
      height(CW_USEDEFAULT) {}

void Window::Option::Adjust(int w, int h) {
    RECT rect{0, 0, w, h};
    if (!platform::AdjustWindowRect(&rect, style, menu != nullptr || !menu_name.empty(), ex_style))
        throw_windows_error("Window::Option::Adjust", 118, platform::GetLastError());
    // The rectangle grows outward from 0, 0, so left and top can be negative: -8 to 648 makes a
    // width of 656.
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}

void Window::Option::Center() {
    // Uses width and height as they stand, so real sizes must be set first, for instance by
    // Adjust.
    SIZE screen = platform::GetDesktopSize();
    x = (screen.cx - width) / 2;
    y = (screen.cy - height) / 2;
}

void Window::Create(const Option& option) {
    // typeid sees the dynamic type, so a call from a base constructor would yield the base's name.
    // The string must outlive params, which only points into it.
    std::string class_name =
        option.class_name.empty() ? type_name(typeid(*this)) : option.class_name;
    platform::WindowCreateParams params;
    params.class_name = class_name.c_str();
    params.title = option.title.c_str();
    params.style = option.style;
    params.ex_style = option.ex_style;
    params.x = option.x;
    params.y = option.y;
    params.width = option.width;
    params.height = option.height;
    params.parent = option.parent;
    params.menu = option.menu;
    params.create_param = option.param;
    if (!platform::CreateWindow(params, &Window::ObjectProc, this)) {
        // Read first, before later calls can change the last error.
        const DWORD code = platform::GetLastError();
        const std::string& reason = platform::GetLastWindowFailure();
        if (!reason.empty()) log_error("Window::Create: %s", reason.c_str());
        throw_windows_error("Window::Create", 52, code);
    }
}

LRESULT Window::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Updated first, so WndProc already sees the new state.
    if (message == WM_ACTIVATE) active = LOWORD(wParam) != WA_INACTIVE;
    return WndProc(hwnd, message, wParam, lParam);
}

LRESULT Window::ObjectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = static_cast<Window*>(platform::GetWindowUser(hwnd));
    if (!object) return platform::DefWindowProc(hwnd, message, wParam, lParam);
    if (!object->hwnd) object->hwnd = hwnd;
    LRESULT result;
    try {
        result = object->Dispatch(hwnd, message, wParam, lParam);
    } catch (...) {
        // Raisers logged already; the window procedure is no place for an exception to leave.
        result = platform::DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Done after Dispatch so the handler still has hwnd; the object must therefore survive its own
    // WM_DESTROY handler. Later messages find no object and get default handling.
    if (message == WM_DESTROY) {
        object->hwnd = nullptr;
        platform::SetWindowUser(hwnd, nullptr);
    }
    return result;
}
