// default delegates of numbers, strings, tables, arrays, closures, classes and generators
print((5).tofloat() + " " + (5.9).tointeger() + " " + (-5.9).tointeger() + " " + (65).tochar() + " " + (66.7).tochar() + " " + true.tointeger() + " " + false.tofloat() + " " + (7).tostring() + "\n");
foreach (s in ["12abc", "0x1F", " 7", "-42", "3.7"]) print(s.tointeger() + " ");
print("\n");
foreach (s in ["1.5", "1e3", "-2.25", "7"]) print(s.tofloat() + " ");
print("\n");
foreach (s in ["x", ""]) { try { s.tointeger(); } catch (e) print(e + " | "); }
print("\n");
local s = "Hello, World";
print(s.slice(7) + " " + s.slice(0, 5) + " " + s.slice(-5) + " " + s.slice(-5, -1) + " " + s.find("o") + " " + s.find("o", 5) + " " + (s.find("zz") == null) + " " + s.find("") + "\n");
print("MiXeD\xc0".tolower() + " " + "MiXeD\xe0".toupper().len() + " " + s.len() + " " + s.tostring() + "\n");
try { s.slice(5, 2); } catch (e) print(e + "\n");
try { s.slice(0, 100); } catch (e) print(e + "\n");
local t = { a = 1, b = 2 };
print(t.len() + " " + t.rawget("a") + " " + t.rawin("b") + " " + t.rawin("len") + " " + t.rawdelete("a") + " " + (t.rawdelete("zz") == null) + " " + t.len() + "\n");
t.rawset("c", 3);
t.clear();
print(t.len() + "\n");
try { t.rawget("nope"); } catch (e) print(e + "\n");
local arr = [3, 1, 2];
arr.append(4); arr.push(0);
arr.extend([9, 8]);
print(arr.len() + " " + arr.pop() + " " + arr.top() + " " + arr.len() + "\n");
arr.insert(0, "first");
print(arr[0] + " " + arr.remove(0) + " " + arr[0] + "\n");
arr.sort();
foreach (v in arr) print(v + " ");
print("\n");
arr.sort(function(a, b) { return b - a; });
foreach (v in arr) print(v + " ");
print("\n");
arr.reverse();
print(arr.slice(1, 3)[0] + " " + arr.slice(-2).len() + "\n");
arr.resize(2); print(arr.len() + " "); arr.resize(4, "z"); print(arr[3] + " "); arr.clear(); print(arr.len() + "\n");
foreach (c in [function() { [].pop(); }, function() { [].top(); }, function() { [1].insert(5, 0); }, function() { [1].remove(3); }, function() { [1].slice(3); }]) {
	try { c(); } catch (e) print(e + " | ");
}
print("\n");
function add(a, b) { return this.base + a + b; }
local env = { base = 100 };
print(add.call(env, 1, 2) + " " + add.pcall(env, 1, 2) + " " + add.acall([env, 1, 2]) + " " + add.pacall([env, 1, 2]) + " " + add.bindenv(env)(1, 1) + "\n");
local infos = add.getinfos();
print(infos.name + " " + infos.parameters.len() + " " + infos.parameters[1] + " " + infos.varargs + " " + infos.native + " " + print.getinfos().native + "\n");
class Pt { x = 1; static S = 2; function f() {} }
local inst = Pt.instance();
print(Pt.rawin("x") + " " + Pt.rawin("q") + " " + inst.rawin("S") + " " + (inst.getclass() == Pt) + " " + Pt.rawget("S") + "\n");
function gen() { yield 1; }
local gn = gen();
print(gn.getstatus() + " " + typeof gn.weakref() + "\n");
