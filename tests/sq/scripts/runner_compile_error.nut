// A compile error: its position line, then "Error [message]"; nothing of the script runs.
print("a\n");
local = 1;
