// Inserts, deletes and lookups of mixed integer and string keys, checked against a plain array.
local t = {};
local model = array(4000, null);
seed <- 12345;
function rnd(n) { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; }
local bad = 0;
for (local round = 0; round < 60000; round++) {
  local k = rnd(4000);
  local key = (k & 1) ? "s" + k : k;
  local op = rnd(3);
  if (op == 0) { t[key] <- round; model[k] = round; }
  else if (op == 1) { if (key in t) { delete t[key]; } model[k] = null; }
  else {
    local has = key in t;
    if (has != (model[k] != null)) bad++;
    if (has && t[key] != model[k]) bad++;
  }
}
local n = 0;
foreach (k, v in t) n++;
local m = 0;
foreach (v in model) if (v != null) m++;
// Every lookup agreed with the model, and iteration saw exactly the live keys.
print(bad + " " + (n == m) + "\n");
