// generators: status, dead generators, traps kept across yields, foreach, errors
function g() { try { yield 1; throw "boom"; } catch (e) print("caught " + e + " "); yield 3; }
local x = g();
print(resume x + " ");
print(resume x + "\n");
function steps(n) { for (local i = 0; i < n; i++) yield i; return "end"; }
local s = steps(2);
print(s.getstatus() + " " + resume s + " " + resume s + " " + resume s + " " + s.getstatus() + "\n");
try { resume s; } catch (e) print(e + "\n");
local total = 0;
foreach (i, v in steps(4)) total += i * 10 + v;
print(total + "\n");
function selfcheck() { yield ::gen.getstatus(); }
gen <- selfcheck();
print(resume gen + "\n");
function nested() { try { try { yield "in"; throw "x"; } catch (e) { yield "inner " + e; throw "y"; } } catch (e) yield "outer " + e; }
foreach (v in nested()) print(v + " ");
print("\n");
function failing() { yield 1; throw "gen failed"; }
local f = failing();
resume f;
try { resume f; } catch (e) print(e + " " + f.getstatus() + "\n");
try { resume 5; } catch (e) print("resume int: " + e + "\n");
function withargs(a, b = 2, ...) { yield a + b + vargc; }
print(resume withargs(1) + " " + resume withargs(1, 5, 9, 9) + "\n");
