// weak references: scalars return themselves, containers dereference, null once freed
print((5).weakref() + " " + (1.5).weakref() + " " + true.weakref() + "\n");
local a = [1, 2];
local w = a.weakref();
print(typeof w + " " + typeof w.ref() + " " + w.ref().len() + "\n");
local t = { arr = a.weakref() };
print(typeof t.arr + " " + t.arr[1] + "\n");
local list = [a.weakref()];
print(typeof list[0] + "\n");
a = null;
print((w.ref() == null) + " " + (t.arr == null) + " " + (list[0] == null) + "\n");
local env = { v = 3 };
local f = function() { return this; }.bindenv(env);
print((f() == env) + "\n");
env = null;
print((f() == null) + "\n");
print((getroottable().weakref().ref() == getroottable()) + "\n");
