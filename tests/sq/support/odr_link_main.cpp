// The program that links the subsystems together for the one-definition check; it is
// built, never run.
int main() { return 0; }
