// delegation: delegate expression, read-only parent, writes to delegate-held slots
local base = { greet = function() { return "hi " + name; }, shared = 1 };
local obj = delegate base : { name = "obj" };
print(obj.greet() + " " + (obj.parent == base) + " " + (base.parent == null) + "\n");
obj.shared = 2;
print(obj.shared + " " + base.shared + " " + obj.rawin("shared") + "\n");
obj.shared <- 3;
print(obj.shared + " " + base.shared + " " + obj.rawin("shared") + "\n");
try { obj.missing = 1; } catch (e) print(e + "\n");
foreach (src in ["local t = {}; t.parent = {};", "local t = {}; t.setdelegate({});", "local t = {}; t.getdelegate();"]) {
	try { compilestring(src)(); print("ran\n"); } catch (e) print("error: " + e + "\n");
}
local chain = delegate (delegate { deep = "d" } : { mid = "m" }) : { top = "t" };
print(chain.top + chain.mid + chain.deep + " " + ("deep" in chain) + " " + chain.rawin("deep") + "\n");
local c = clone obj;
print((c.parent == base) + " " + c.name + "\n");
try { local n = delegate {} : 5; } catch (e) print(e + "\n");
