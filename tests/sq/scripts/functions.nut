// functions: defaults evaluated at creation, parameter counts, tail calls, this binding
local seed = 1;
local make = function() : (seed) { return function(a = seed * 10) { return a; }; };
local f1 = make();
seed = 5;
print(f1() + " " + f1(3) + "\n");
counter <- 0;
function bump() { return ++::counter; }
local withdef = function(x = bump()) { return x; };
print(withdef() + " " + withdef() + " " + counter + "\n");
function two(a, b) { return a + b; }
foreach (c in [function() { return two(1); }, function() { return two(1, 2, 3); }, function() { return two(1, 2); }]) {
	try { print(c() + "\n"); } catch (e) print(e + "\n");
}
function plus_one(n) { return n + 1; }
function continued(n) {
	return plus_one(n)
		* 2;
}
print(continued(4) + "\n");
function inner_try(n) { try { return plus_one(n); } catch (e) return -1; }
print(inner_try(1) + "\n");
local obj = { name = "obj", function who() { return this.name; } };
local other = { name = "other", who = obj.who };
print(obj.who() + " " + other.who() + " " + obj.who.call(other) + "\n");
name <- "root";
local loose = obj.who;
print(loose() + "\n");
local anon = function() { return getstackinfos(1).func; };
print(anon() + "\n");
print(typeof function() {} + " " + typeof print + "\n");
try { (5)(); } catch (e) print(e + "\n");
try { "str"(); } catch (e) print(e + "\n");
