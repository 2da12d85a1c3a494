// Metamethod failures: a value thrown inside a metamethod never passes through; the
// operation goes on without it, or fails with its own text.
function show(lbl, f) { try { print(lbl + ": " + f() + "\n"); } catch (e) { print(lbl + ": ERR " + (typeof e == "string" ? e : "<" + typeof e + ">") + "\n"); } }
class E {}
class GS { function _get(k) { throw "get:" + k; } }
class GN { function _get(k) { throw null; } }
class GI { function _get(k) { throw E(); } }
class GR { function _get(k) { return null; } }
class SS { function _set(k, v) { throw "set:" + k; } }
class SN { function _set(k, v) { throw null; } }
class SI { function _set(k, v) { throw E(); } }
class NT { function _newslot(k, v) { throw "ns:" + k; } }
local tg = delegate { _get = function(k) { throw "tget"; } } : {}
local tset = delegate { _set = function(k, v) { throw "tset"; } } : {}
local tn = delegate { _newslot = function(k, v) { throw "tns"; } } : {}
class A { function _add(o) { throw "addboom"; } }
class T { function _tostring() { throw "tsboom"; } }
class CL { function _call(o) { throw "callboom"; } }
class NX { function _nexti(p) { throw "nxboom"; } }
class UN { function _unm() { throw "unmboom"; } }
class TY { function _typeof() { throw "tyboom"; } }
class A2 { function _add(o) { return "added"; } }
class CL2 { function _call(o, x) { return "called " + x; } }
show("instance _get throws string", function() { return GS().Q; });
show("instance _get throws instance", function() { return GI().Q; });
show("instance _get returns null", function() { return GR().Q; });
show("instance _set throws string", function() { SS().Q = 1; return "ok"; });
show("instance _set throws null", function() { SN().Q = 1; return "ok"; });
show("instance _set throws instance", function() { SI().Q = 1; return "ok"; });
show("instance _newslot throws", function() { NT().Q <- 1; return "ok"; });
show("table _get throws", function() : (tg) { return tg.Q; });
show("table _set throws", function() : (tset) { tset.Q = 1; return "ok"; });
show("table _newslot throws", function() : (tn) { tn.Q <- 1; return "ok, slot created: " + tn.rawin("Q"); });
show("float key", function() { return {}[0.1]; });
show("float key 1e20", function() { return {}[1e20]; });
show("float key 3.0", function() { return {}[3.0]; });
show("bool key", function() { return {}[true]; });
show("long string key", function() { return {}["abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"]; });
show("null key newslot", function() { local t = {}; t[null] <- 1; return "ok"; });
show("set on integer", function() { local n = 5; n.Q = 1; return "ok"; });
show("newslot on integer", function() { local n = 5; n.Q <- 1; return "ok"; });
show("_add throws", function() { return A() + 1; });
show("_tostring throws", function() { return ("" + T()).slice(0, 11); });
show("_call throws", function() { return CL()(); });
show("_nexti throws", function() { foreach (k in NX()) {} return "ok"; });
show("_unm throws", function() { return -UN(); });
show("_typeof throws", function() { return typeof TY(); });
show("_add returns", function() { return A2() + 1; });
show("_call returns", function() { return CL2()(7); });
