// What the embedding needs from the layers above it, filled by the program's main before the
// script VM is made. Unset, each answers as if there were nothing: no bindings, no files, not
// restoring; so the embedding also runs alone.
#pragma once
#include <squirrel.h>

#include <string>

struct EmbeddingHost {
    // Registers the Script API into the root table on top of the stack.
    void (*bind_api)(HSQUIRRELVM v) = nullptr;
    // The "system" text resource of the name (default extension "txt"); false when missing.
    bool (*read_system_text)(const std::string& name, std::string& text) = nullptr;
    // Whether the game is restoring a state or quitting.
    bool (*in_restore)() = nullptr;
};

EmbeddingHost& embedding_host();

void bind_api(HSQUIRRELVM v);
bool read_system_text(const std::string& name, std::string& text);
bool in_restore();
