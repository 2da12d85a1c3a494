// One clickable region of a screen: up to seven state images and the flags that choose which
// one is drawn. Copies share the images' pixels.
#pragma once
#include <cstdint>
#include <string>

#include "image/image.h"

class Spot {
public:
    Spot();
    ~Spot();

    // Moves the normal, disable, hover, active and mask images; popup, label and the spot's
    // centre stay where they are.
    void Move(int dx, int dy);
    void SetVisible(bool on);
    // On also makes the spot visible.
    void SetEnable(bool on);
    // On also makes the spot visible.
    void SetActive(bool on);
    // Finishes a fresh spot: missing hover, active and mask images share the normal one, the
    // centre comes from the mask, and the spot is visible and not active.
    void Complete();

    int id = 0;  // what a script binds; 0 until bound
    int x = 0;   // the mask's centre
    int y = 0;
    uint8_t visible_flag = 0;
    uint8_t enable_flag = 0;
    uint8_t active_flag = 0;
    std::string name;  // Shift-JIS
    Sprite normal;
    Sprite disable;
    Sprite popup;
    Sprite label;
    Sprite hover;
    Sprite active;
    Sprite mask;
};
