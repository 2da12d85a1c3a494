// Run with -c: the script compiles and none of it runs, so neither the print nor the call of
// a function this runner lacks happens.
print("this line must not run\n");
host_function_of_the_engine("title");
