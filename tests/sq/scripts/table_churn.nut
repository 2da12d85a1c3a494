// Inserts, deletes and lookups of mixed integer and string keys, checked against a plain array
// for the contents and against a model of the node array for the order foreach visits keys in.
function string_hash(s) {
  // the length, then the first len / step bytes (all of a short string), each a signed char
  local h = s.len(), step = (s.len() >> 5) | 1;
  for (local i = 0; i < s.len() / step; i++) h = h ^ ((h << 5) + (h >>> 2) + (s[i] & 0xFFFF));
  return h;
}
// A table as the rules of its layout describe it: a power-of-two node array, each key at its
// main position or chained from it through a free pointer that only moves down.
class LayoutModel {
  keys = null; vals = null; links = null; free = 0; used = 0;
  constructor() { allocate(4); }
  function allocate(size) {
    keys = array(size, null); vals = array(size, null); links = array(size, -1);
    free = size - 1; used = 0;
  }
  function home(k) { return (typeof k == "string" ? string_hash(k) : k) & (keys.len() - 1); }
  function find(k) {
    for (local n = home(k); n >= 0; n = links[n])
      if (typeof keys[n] == typeof k && keys[n] == k) return n;
    return -1;
  }
  function place(k, v) {
    local mp = home(k), at = mp;
    if (keys[mp] != null) {
      local guest_home = home(keys[mp]);
      if (mp > free && guest_home != mp) {
        local before = guest_home;
        while (links[before] != mp) before = links[before];
        links[before] = free;
        keys[free] = keys[mp]; vals[free] = vals[mp]; links[free] = links[mp];
        links[mp] = -1;
      } else {
        links[free] = links[mp]; links[mp] = free; at = free;
      }
    }
    keys[at] = k; vals[at] = v;
    while (keys[free] != null || links[free] >= 0) {
      if (free == 0) return false;
      free--;
    }
    used++;
    return true;
  }
  function resize(force) {
    local size = keys.len(), to = size;
    if (used >= size - size / 4) to = size * 2;
    else if (used <= size / 4 && size > 4) to = size / 2;
    else if (!force) return;
    local old_keys = keys, old_vals = vals;
    allocate(to);
    foreach (i, k in old_keys) if (k != null) place(k, old_vals[i]);
  }
  function set(k, v) {
    local n = find(k);
    if (n >= 0) vals[n] = v;
    else if (!place(k, v)) resize(true);
  }
  function remove(k) {
    local n = find(k);
    if (n < 0) return;
    keys[n] = null; vals[n] = null; used--;
    resize(false);
  }
}
function same_order(t, layout) {
  local i = 0;
  foreach (k, v in t) {
    while (i < layout.keys.len() && layout.keys[i] == null) i++;
    if (i == layout.keys.len() || layout.keys[i] != k || layout.vals[i] != v) return false;
    i++;
  }
  while (i < layout.keys.len() && layout.keys[i] == null) i++;
  return i == layout.keys.len();
}

local t = {};
local model = array(4000, null);
local layout = LayoutModel();
seed <- 12345;
function rnd(n) { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; }
local bad = 0, misordered = 0;
for (local round = 0; round < 60000; round++) {
  local k = rnd(4000);
  // the key kind comes from high bits: the low bit of this generator alternates
  local key = ((k / 7) & 1) ? "s" + k : k;
  local op = rnd(3);
  if (op == 0) { t[key] <- round; model[k] = round; layout.set(key, round); }
  else if (op == 1) { if (key in t) { delete t[key]; } model[k] = null; layout.remove(key); }
  else {
    local has = key in t;
    if (has != (model[k] != null)) bad++;
    if (has && t[key] != model[k]) bad++;
  }
  if (round % 5000 == 4999 && !same_order(t, layout)) misordered++;
}
local n = 0;
foreach (k, v in t) n++;
local m = 0;
foreach (v in model) if (v != null) m++;
// Every lookup agreed with the model, iteration saw exactly the live keys, and in the order
// of the layout model every time it was compared.
print(bad + " " + (n == m) + " " + misordered + " " + same_order(t, layout) + "\n");
