// The embedding's places in the start-up list: the VM holder first, then "system"; the exits
// run in reverse, so the VM closes after every later unit has gone.
#pragma once

void init_sq_holder();
void exit_sq_holder();

// "system" is registered once per process: the registry keeps the command's address.
void init_system_command();
void exit_system_command();
