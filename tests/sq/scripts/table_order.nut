// The order foreach visits table and class keys in: where each key sits in the node array.
function order(t) { local s = ""; foreach (k, v in t) s += k + ","; print(s + "\n"); }
local t = {}
foreach (k in ["name", "x", "score"]) t[k] <- 1;
order(t);
order({alpha = 0, beta = 1, gamma = 2, delta = 3, epsilon = 4, zeta = 5, eta = 6, theta = 7, iota = 8});
t = {}
for (local i = 0; i <= 16; i++) t["k" + i] <- 1;
order(t);
t = {}
for (local i = 0; i <= 35; i++) t[format("key_%02d", i)] <- 1;
t["a_very_long_key_name_that_exceeds_32_chars"] <- 1;
t["another_long_key_name_over_thirty_two!"] <- 1;
t["caf\xB1"] <- 1;
t["x"] <- 1;
order(t);
t = {}
foreach (k in [10, -1, 3, 0, 1000000, 7, 2.5, -3.7, true, false, 4, 16, 32]) t[k] <- 1;
order(t);
t = {}
for (local i = 0; i < 12; i++) t["d" + i] <- 1;
foreach (i in [0, 2, 4, 5, 6, 8, 9, 11]) delete t["d" + i];
t["n1"] <- 1; t["n2"] <- 1; t["d0"] <- 1;
order(t);
t = {one = 0, two = 1, three = 2}
t.four <- 1; t.five <- 1;
order(t);
class Base {
  hp = 10;
  name = "b";
  constructor() {}
  function move() {}
  static speed = 3;
  function draw() {}
  function _get(k) { return null; }
  count = 0;
  function update() {}
}
class Derived extends Base {
  function jump() {}
  function move() {}
  lives = 3;
}
local s = ""; foreach (k, v in Base) s += k + ","; print("Base: " + s + "\n");
s = ""; foreach (k, v in Derived) s += k + ","; print("Derived: " + s + "\n");
try { foreach (k, v in Base()) print(k); print("instance iterable\n"); } catch (e) { print("instance: ERR " + e + "\n"); }
class It { function _nexti(prev) { return prev == null ? "hp" : null; } hp = 5; }
foreach (k, v in It()) print("with _nexti: " + k + "=" + v + "\n");
