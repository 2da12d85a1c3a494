// free variables: explicit capture by value, frozen at creation, writes invisible
local x = 1, y = 2;
local f = function() : (x, y) { return x * 10 + y; };
x = 5;
print(f() + "\n");
local n = 1;
local g = function() : (n) { n += 1; n++; return n; };
print(g() + " " + g() + " " + n + "\n");
function stmt(a) : (x) { return a + x; }
print(stmt(1) + "\n");
local hidden = 7;
function peek() { return hidden; }
try { peek(); } catch (e) print(e + "\n");
local arr = [1];
local h = function() : (arr) { arr.append(2); return arr.len(); };
print(h() + " " + arr.len() + "\n");
glob <- "global";
local cap = function() : (glob) { return glob; };
glob = "changed";
print(cap() + "\n");
local outer = function() : (x) { return function() : (x) { return x; }; };
print(outer()() + "\n");
