// Bare names: local, declared outer, constant, then `this` (own slot, delegate, _get/_set/
// _newslot, default delegate), then the root table's own slots when the object indexed is
// `this`; a call passes the caller's `this`.
function show(lbl, f, obj) { try { print(lbl + ": " + f.pcall(obj) + "\n"); } catch (e) { print(lbl + ": ERR " + (typeof e == "string" ? e : "<" + typeof e + ">") + "\n"); } }
X <- "rootX"; Y <- "rootY";
local t = { X = "tX", tag = "t" }
local ta = { A = 1 }
local g1 = delegate { _get = function(k) { return "got " + k; } } : {}
local g2 = delegate { _get = function(k) { throw "nope"; } } : {}
class C { f = "field"; X = "instX"; function m() { return "method"; } static s = "static"; }
class G1 { function _get(k) { return "got " + k; } }
local s1 = delegate { _set = function(k, v) { ::print("[_set " + k + "=" + v + "] "); } } : {}
class S { function _set(k, v) { ::print("[S._set " + k + "=" + v + "] "); } }
class NS { function _newslot(k, v) { ::print("[_newslot " + k + "] "); } }
show("this slot beats root", function() { return X; }, t);
show("root only", function() { return Y; }, t);
show("missing", function() { return Z; }, t);
show("table default delegate", function() { return typeof len + " " + len(); }, t);
show("_get returns", function() { return Q; }, g1);
show("_get vs root", function() { return Y; }, g1);
show("_get vs default delegate", function() { return typeof len; }, g1);
show("_get throws, name in root", function() { return Y; }, g2);
show("instance field beats root", function() { return X; }, C());
show("instance method", function() { return m(); }, C());
show("instance static", function() { return s; }, C());
show("instance _get vs root", function() { return Y; }, G1());
show("class as this: member", function() { return s + " " + f; }, C);
show("table: name only in root", function() { X = "set1"; return ::X + " " + rawin("X"); }, ta);
show("table: _set", function() { Q = 1; return "ok " + rawin("Q"); }, s1);
show("table: _set vs root", function() { X = "set2"; return ::X; }, s1);
show("instance: method name", function() { m = 5; return "ok"; }, C());
show("instance: _set", function() { Z = 1; return "ok"; }, S());
show("instance this, _newslot", function() { N <- 1; return "ok"; }, NS());
show("this.Y (Y only in root)", function() { return this.Y; }, t);
show("this[\"Y\"]", function() { return this["Y"]; }, t);
show("alias of this: me.Y", function() { local me = this; return me.Y; }, t);
show("other table: u.Y", function() { local u = {}; return u.Y; }, t);
show("this.Y = 1 (Y only in root)", function() { this.Y = "viaThis"; return ::Y; }, t);
show("\"Y\" in this", function() { return "Y" in this; }, t);
function who() { if (this == ::getroottable()) return "root"; if (typeof this == "instance") return "instance"; if (typeof this == "class") return "class"; return "table " + this.tag; }
local u = { tag = "u", own = who }
class K { static sm = who; function m() { return who(); } }
print("bare name in root: " + (function() { return who(); }).pcall(t) + "\n");
print("::who(): " + (function() { return ::who(); }).pcall(t) + "\n");
print("u.own(): " + (function() : (u) { return u.own(); }).pcall(t) + "\n");
print("K.sm(): " + (function() { return K.sm(); }).pcall(t) + "\n");
print("instance method calling a bare name: " + K().m() + "\n");
class D { a = 1 }
try { print(typeof D.instance + "\n"); } catch (e) { print("ERR " + e + "\n"); }
print(typeof D.instance() + "\n");
delegate { R = "fromRootDelegate" } : ::getroottable();
print("top level: " + R + "\n");
try { print("this=table: " + (function() { return R; }).pcall({}) + "\n"); } catch (e) { print("this=table: ERR " + e + "\n"); }
foreach (src in ["local o = 1; local f = function() : (o) { o = 2; }",
                 "local o = 1; local f = function() : (o) { o <- 2; }",
                 "function f() { this = 1; } print(\"this = 1 compiles\\n\");"])
  try { compilestring(src)(); } catch (e) print(e + "\n");
