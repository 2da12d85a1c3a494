// Error texts of arrays, comparisons, arithmetic and calls, as scripts were written to
// expect them ("comparsion" and "paramters" included).
function show(lbl, f) { try { print(lbl + ": " + f() + "\n"); } catch (e) { print(lbl + ": ERR " + (typeof e == "string" ? e : "<" + typeof e + ">") + "\n"); } }
class C {}
class K { function _cmp(o) { return "x"; } }
class K2 { function _cmp(o) { throw "cmpboom"; } }
function two(a, b) { return a + b; }
class D { constructor(a) {} }
show("remove(5) of 3", function() { return [1,2,3].remove(5); });
show("remove(-1)", function() { return [1,2,3].remove(-1); });
show("insert(5, 0)", function() { [1,2,3].insert(5, 0); return "ok"; });
show("insert(3, 0) (=len)", function() { local a = [1,2,3]; a.insert(3, 0); return a.len(); });
show("slice(2, 1)", function() { return [1,2,3].slice(2, 1).len(); });
show("slice(0, 5)", function() { return [1,2,3].slice(0, 5).len(); });
show("slice(-5)", function() { return [1,2,3].slice(-5).len(); });
show("slice(-2)", function() { return [1,2,3].slice(-2).len(); });
show("slice(-5, -4)", function() { local a = [1,2,3].slice(-5, -4); return a.len() + " " + (a[0] == null); });
show("slice(-5, 1)", function() { local a = [1,2,3].slice(-5, 1); return a.len() + " " + (a[1] == null) + " " + a[2]; });
show("a[-1]", function() { return [1,2,3][-1]; });
show("a[1.9]", function() { return [1,2,3][1.9]; });
show("top on empty", function() { return [].top(); });
show("string slice(0,9)", function() { return "abc".slice(0, 9); });
show("1 < \"a\"", function() { return 1 < "a"; });
show("0.1 < \"x\"", function() { return 0.1 < "x"; });
show("2.0 < \"x\"", function() { return 2.0 < "x"; });
show("C() < null", function() { return C() < null; });
show("null < C()", function() { return null < C(); });
show("null <= null", function() { return null <= null; });
show("C() < 1", function() { return C() < 1; });
show("true < 1", function() { return true < 1; });
show("true < false", function() { return true < false; });
show("[] < {}", function() { return [] < {}; });
show("2000000000 > -2000000000", function() { return 2000000000 > -2000000000; });
show("-2147483647-1 < 1", function() { return (-2147483647 - 1) < 1; });
show("sort mixed [3,\"a\",1]", function() { local a = [3, "a", 1]; a.sort(); return a[0]; });
show("sort [2, null, 1]", function() { local a = [2, null, 1]; a.sort(); return a[0] + "," + a[1] + "," + a[2]; });
show("_cmp returns string", function() { return K() < K(); });
show("_cmp throws, no error", function() { local k = K2(); return k <= k; });
show("1 & 1.0", function() { return 1 & 1.0; });
show("\"a\" | 1", function() { return "a" | 1; });
show("~1.5", function() { local f = 1.5; return ~f; });
show("\"a\" + null", function() { return "a" + null; });
show("\"f\" + 0.1", function() { return "f" + 0.1; });
show("\"f\" + 1e20", function() { return "f" + 1e20; });
show("1 instanceof C", function() { return 1 instanceof C; });
show("C() instanceof 1", function() { return C() instanceof 1; });
show("\"x\" in 5", function() { return "x" in 5; });
show("call instance", function() { return C()(); });
show("too many args", function() { return two(1, 2, 3); });
show("native wrong type", function() { return [1].insert("a", 1); });
show("class ctor wrong count", function() { return typeof C(1); });
show("object in a string", function() { local s = "a" + C(1); return s.slice(0, 17) + " " + (s.tolower() == s); });
show("ctor too few", function() { return D(); });
show("vargv out of range", function() { return (function(...) { return vargv[3]; })(1); });
show("format missing arg", function() { return ::format("%d %d", 1); });
