/*
 * Hands the script embedding two callbacks into the game core by storing them in the host object
 * that embedding_host returns.
 */
#include "app/embedding_wiring.h"

#include "game/game_main.h"
#include "game/resources.h"
#include "squirrel/embedding_host.h"

void fill_embedding_host() {
    EmbeddingHost& host = embedding_host();
    host.read_system_text = [](const std::string& name, std::string& text) {
        return LoadTextResource(text, "system", name.c_str());
    };
    host.in_restore = [] { return GameMain::InRestore(); };
}
