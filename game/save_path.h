// The save folder GameMain::SavePath finds on its first call and keeps for the run.
#pragma once

// Forgets the kept folder: the next SavePath looks again.
void forget_save_folder();
