// varargs: vargc and vargv, only indexed by numbers
function count(...) { return vargc; }
function pick(first, ...) { return vargc > 0 ? vargv[vargc - 1] : first; }
function sumall(...) { local s = 0; for (local i = 0; i < vargc; i++) s += vargv[i]; return s; }
print(count() + " " + count(1, 2, 3) + " " + pick("a") + " " + pick("a", "b", "c") + " " + sumall(1, 2, 3, 4) + "\n");
function byfloat(...) { return vargv[1.0]; }
print(byfloat("p", "q") + "\n");
function outofrange(...) { return vargv[5]; }
try { outofrange(1); } catch (e) print(e + "\n");
function bystring(...) { return vargv["a"]; }
try { bystring(1); } catch (e) print(e + "\n");
foreach (src in ["function f(...) { vargv = 1; }", "function f(...) { g(vargv); }", "function f(...) { local v = vargv; }"]) {
	try { compilestring(src); print("compiled\n"); } catch (e) print("error: " + e + "\n");
}
