// each iteration: one method call, one _get read and one _set write of a non-member
class Box {
  store = null;
  constructor() { store = { v = 0 }; }
  function step() { return 1; }
  function _get(key) { return store[key]; }
  function _set(key, value) { store[key] = value; }
}
local b = Box();
local calls = 0;
for (local i = 0; i < 1000000; i++) {
  calls += b.step();
  b.v = b.v + 1;
}
print(calls == b.v ? b.v : -1);
