/*
 * Forwards each call through one process-wide set of function pointers, read again on every call,
 * so a pointer filled in later takes effect at once.
 */
#include "squirrel/embedding_host.h"

EmbeddingHost& embedding_host() {
    static EmbeddingHost host;
    return host;
}

void bind_api(HSQUIRRELVM v) {
    if (embedding_host().bind_api) embedding_host().bind_api(v);
}

bool read_system_text(const std::string& name, std::string& text) {
    text.clear();
    return embedding_host().read_system_text && embedding_host().read_system_text(name, text);
}

bool in_restore() { return embedding_host().in_restore && embedding_host().in_restore(); }
