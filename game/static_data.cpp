#include "game/game_main.h"

void GameMain::SaveStatic() {}

void GameMain::LoadStatic() {}

bool GameMain::IsReaded(const char*, int) { return false; }
