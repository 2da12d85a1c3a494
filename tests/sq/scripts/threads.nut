// threads: friends share the root table, suspend from any depth, status after finish or failure
shared <- 0;
function body(a) {
	::shared = a;
	local r = ::suspend(a * 2);
	return deeper(r);
}
function deeper(r) { local w = ::suspend("deep " + r); return "got " + w; }
local t = ::newthread(body);
print(t.getstatus() + " " + t.call(4) + " " + shared + " " + t.getstatus() + "\n");
print(t.wakeup("x") + " " + t.wakeup() + " " + t.getstatus() + "\n");
print(t.call(1) + " " + t.wakeup(1) + "\n");
try { t.call(2); } catch (e) print("busy: " + e + "\n");
local idle = ::newthread(function() { return 1; });
try { idle.wakeup(); } catch (e) print("not suspended: " + e + "\n");
local bad = ::newthread(function() { local x = null; return x.field; });
seterrorhandler(function(e) { ::print("handler saw: " + e + "\n"); });
try { bad.call(); } catch (e) print("caller saw: " + e + " " + bad.getstatus() + "\n");
local inmeta = ::newthread(function() {
	local o = delegate { _add = function(x) { ::suspend(1); return 0; } } : {};
	try { return o + 1; } catch (e) return "error: " + e;
});
print(inmeta.call() + "\n");
local viacall = ::newthread(function() { try { return ::suspend.call(getroottable(), 1); } catch (e) return "error: " + e; });
print(viacall.call() + "\n");
print(typeof t + "\n");
