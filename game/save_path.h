// Where the save files live: the first candidate folder that takes new files, found on the
// first GameMain::SavePath call and kept for the run. Engine paths (CP932, backslashes).
#pragma once
#include <string>

// The user's documents folder; "" when there is none.
std::string MyDocumentsPath();

// The folder exists, or one level of it could be made, and a file can be created in it. The
// probe is a hidden file made exclusively, never through a link, and removed at once; an entry
// already there under its name is left alone and the next name is tried.
bool IsWritableFolder(const std::string& path);

// "save" beside the program, else "ZUDOVE" in the local, then the roaming application-data
// folder, else "." without a test.
std::string FindSaveFolder();

// Forgets the kept folder: the next SavePath looks again.
void forget_save_folder();
