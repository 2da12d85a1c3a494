// metamethods: _get/_set only for non-members, errors in _get, _newslot, _delslot, _cmp
class Box {
	constructor() { store = {}; }
	function _get(k) { if (k == "boom") throw "inner"; if (k in store) return store[k]; throw "none"; }
	function _set(k, v) { store[k] <- v; return v; }
	function _cmp(o) { return size - o.size; }
	function _tostring() { return "Box" + size; }
	store = null;
	size = 0;
}
local b = Box();
b.size = 3;
b.extra = 4;
b[10] = "ten";
print(b.size + " " + b.extra + " " + b[10] + " " + b.store.len() + "\n");
foreach (k in ["boom", "nothing"]) {
	try { print(b[k]); } catch (e) print(e + "\n");
}
local c = Box();
c.size = 5;
print((b < c) + " " + (b > c) + " " + (b == c) + " " + (b <= b) + "\n");
print("text " + b + " " + b.tostring() + "\n");
local log = [];
local meta = {
	_newslot = function(k, v) : (log) { log.append("new " + k); rawset(k, v); }
	_delslot = function(k) : (log) { log.append("del " + k); rawdelete(k); }
	_cloned = function(orig) : (log) { log.append("cloned"); }
};
local t = delegate meta : { here = 1 };
t.here <- 2;
t.fresh <- 3;
delete t.fresh;
local t2 = clone t;
foreach (l in log) print(l + ", ");
print(t.here + " " + ("fresh" in t) + "\n");
class Plain { x = 1; }
try { Plain() < Plain(); } catch (e) print(e + "\n");
try { Plain() + 1; } catch (e) print(e + "\n");
try { -Plain(); } catch (e) print(e + "\n");
try { Plain()(); } catch (e) print(e + "\n");
