// global functions of the base library
print(_version_ + " " + _charsize_ + " " + _intsize_ + " " + _floatsize_ + "\n");
local a = array(3, "f");
print(a.len() + " " + a[2] + " " + array(2).len() + " " + (array(1)[0] == null) + "\n");
foreach (c in [function() { return array(-1); }, function() { return [].resize(-1); }, function() { return array("x"); }]) {
	try { c(); print("ok\n"); } catch (e) print(e + "\n");
}
print(type(5) + " " + type("s") + " " + type({}) + " " + type([]) + " " + type(print) + " " + type(function() {}) + " " + type(null) + "\n");
class K { function _typeof() { return "kay"; } }
print(type(K()) + " " + typeof K() + "\n");
print((getroottable() == this) + " " + typeof getconsttable() + "\n");
local f = compilestring("return 40 + 2;", "snippet");
print(f() + "\n");
local withargs = compilestring("return 1;");
try { withargs(1); } catch (e) print(e + "\n");
try { compilestring("local = 1"); } catch (e) print(e + "\n");
assert(true);
try { assert(null); } catch (e) print(e + "\n");
function where() { local info = getstackinfos(1); return info.func + " " + info.src + " " + info.line + " " + info.locals.len(); }
print(where() + " " + (getstackinfos(100) == null) + "\n");
local info = compilestring("return getstackinfos(1).func;", "chunk")();
print(info + "\n");
try { print(1, 2); } catch (e) print(e + "\n");
local oldroot = setroottable({ print = print, getroottable = getroottable });
print((oldroot != getroottable()) + "\n");
setroottable(oldroot);
print(("collectgarbage" in getroottable()) + "\n");
