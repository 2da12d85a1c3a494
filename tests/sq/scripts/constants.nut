// constants and enums: compile-time values from the shared const table
const NEG = -5;
const F = 2.5;
const S = "text";
print(NEG + " " + F + " " + S + "\n");
getconsttable()["ADDED"] <- 42;
getconsttable()["Colors"] <- { red = 1, green = 2 };
print(compilestring("return ADDED + Colors.green;")() + "\n");
ADDED2 <- "global";
getconsttable()["ADDED2"] <- "const";
print(compilestring("return ADDED2 + \" \" + ::ADDED2;")() + "\n");
enum Empty {}
enum E { A, B = 10, C, D = "d", E2 }
print(E.A + " " + E.B + " " + E.C + " " + E.D + " " + E.E2 + "\n");
local t = ::newthread(function() { return compilestring("return ADDED;")(); });
print(t.call() + "\n");
function uses() { return S + NEG; }
print(uses() + "\n");
foreach (src in ["const X = 1 + 2;", "const Y = foo;", "enum Q { A = 1 + 1 }", "const = 5;"]) {
	try { compilestring(src); print("compiled\n"); } catch (e) print(e + "\n");
}
