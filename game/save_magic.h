// The 4-byte magic "RUVI" that heads every section of the save data and of "static.sav".
#pragma once
#include "base/stream.h"

void WriteSaveMagic(stream_out& out);
// Raises "無効なセーブデータ" unless the next 4 bytes are the magic.
void CheckSaveMagic(stream_in& in);
