// array.sort: the heap sort scripts were written against, its comparator calls and results.
local a = [3, 1, 2];
a.sort(function(x, y) { ::print("(" + x + "," + y + ")"); return x - y; });
print("\n");
[2, 1].sort(function(x, y) { ::print("(" + x + "," + y + ")"); return x - y; });
print("\n");
local a = [[1, "a"], [0, "b"], [1, "c"], [0, "d"], [1, "e"], [0, "f"], [1, "g"]];
a.sort(function(x, y) { return x[0] - y[0]; });
local s = ""; foreach (e in a) s += e[0] + e[1] + " "; print(s + "\n");
local b = [1, 1.0, 2, 1, 1.0, 0];
b.sort();
s = ""; foreach (e in b) s += (typeof e == "float" ? e + "f" : e + "i") + " "; print(s + "\n");
function show(lbl, f) { try { print(lbl + ": " + f() + "\n"); } catch (e) { print(lbl + ": ERR " + (typeof e == "string" ? e : "<" + typeof e + ">") + "\n"); } }
show("comparator returns bool", function() { local a = [2, 1]; a.sort(function(x, y) { return x > y; }); return a[0]; });
show("comparator returns null", function() { local a = [2, 1]; a.sort(function(x, y) { }); return a[0]; });
show("sort returns", function() { local a = [2, 1]; return typeof a.sort(); });
show("one element", function() { local a = [1]; a.sort(function(x, y) { throw "called"; }); return "ok"; });
show("large ints", function() { local a = [2000000000, -2000000000, 0, 1500000000]; a.sort(); return a[0] + "," + a[1] + "," + a[2] + "," + a[3]; });
show("cmp returns float", function() { local a = [2, 1, 3]; a.sort(function(x, y) { return (x - y) * 0.5; }); return a[0] + "," + a[1] + "," + a[2]; });
show("cmp throws string", function() { local a = [2, 1]; a.sort(function(x, y) { throw "boom"; }); return "ok"; });
show("cmp throws null", function() { local a = [2, 1]; a.sort(function(x, y) { throw null; }); return "ok"; });
show("cmp this", function() { local a = [2, 1]; a.sort(function(x, y) { ::print("[this is root: " + (this == ::getroottable()) + "] "); return x - y; }); return "ok"; });
