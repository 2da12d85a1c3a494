// The peer of the demo's start-up benchmark: a bare SDL2 program that opens a 1280x720 window,
// presents one frame and waits to be closed, reporting the moments as the engine does with
// RUVIMA_REPORT_STARTUP, so both are timed alike.
#include <SDL.h>
#include <time.h>

#include <cstdio>

namespace {

void report(const char* phase) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "startup %s %llu\n", phase,
                 (unsigned long long)now.tv_sec * 1000000000ull + (unsigned long long)now.tv_nsec);
    std::fflush(stderr);
}

}  // namespace

int main(int, char**) {
    report("main");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("sdl_first_frame", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    report("first-present");
    // SIGTERM arrives as SDL_QUIT.
    for (SDL_Event event; SDL_WaitEvent(&event);)
        if (event.type == SDL_QUIT) break;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
