// deep nesting and recursion end in clean, catchable errors; sort survives hostile comparators
local open = "", close = "";
for (local i = 0; i < 10000; i++) { open += "("; close += ")"; }
try { compilestring("return " + open + "1" + close + ";"); print("compiled\n"); } catch (e) print(e + "\n");
local fine = "", fine_close = "";
for (local i = 0; i < 200; i++) { fine += "("; fine_close += ")"; }
print(compilestring("return " + fine + "7" + fine_close + ";")() + "\n");
local blocks = "";
for (local i = 0; i < 200; i++) blocks += "if (1) {";
blocks += "x <- 5;";
for (local i = 0; i < 200; i++) blocks += "}";
compilestring(blocks)();
print(x + "\n");
function forever() { return 1 + forever(); }
try { forever(); } catch (e) print(e + "\n");
function depth(n) { if (n == 0) return 0; return 1 + depth(n - 1); }
print(depth(50000) + "\n");
function tail(n) { if (n == 0) return "tail done"; return tail(n - 1); }
print(tail(1000000) + "\n");
local data = [];
for (local i = 0; i < 200; i++) data.append((i * 7919) % 211);
local calls = 0;
local inconsistent = clone data;
inconsistent.sort(function(a, b) : (calls) { return (a + b) % 3 - 1; });
print(inconsistent.len() + "\n");
local grow = clone data;
grow.sort(function(a, b) : (grow) { grow.append(0); grow.clear(); return a - b; });
print(grow.len() + "\n");
local thrower = clone data;
try { thrower.sort(function(a, b) { throw "cmp failed"; }); } catch (e) print(e + " " + thrower.len() + " " + thrower[0] + "\n");
try { [1, "a", 2].sort(); } catch (e) print(e + "\n");
try { [2, 1].sort(function(a, b) { return "x"; }); } catch (e) print(e + "\n");
local sorted = clone data;
sorted.sort();
local ok = true;
for (local i = 1; i < sorted.len(); i++) if (sorted[i - 1] > sorted[i]) ok = false;
print(ok + "\n");
local head = null;
for (local i = 0; i < 200000; i++) head = { next = head };
head = null;
local nest = null;
for (local i = 0; i < 100000; i++) nest = [nest];
nest = null;
print("long chains freed\n");
