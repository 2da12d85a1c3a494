// syntax and names that 2.2 does not have
foreach (src in [
	"local b = base;",
	"local function f() {}",
	"local f = @(a) a + 1;",
	"# comment",
	"local l = __LINE__;",
	"local c = 1 <=> 2;",
	"local t = { a: 1 };",
]) {
	try { compilestring(src)(); print("ran: " + src + "\n"); } catch (e) print(e + "\n");
}
foreach (name in ["map", "reduce", "filter", "apply", "find"]) {
	try { [1, 2][name]; print(name + " exists\n"); } catch (e) print(e + "\n");
}
try { newthread(function() {}).wakeupthrow("x"); } catch (e) print(e + "\n");
try { setdelegate({}); } catch (e) print(e + "\n");
