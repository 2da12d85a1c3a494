// double-byte characters travel whole through string and character literals
local s = "ï\n"; print(s.len() + " " + s[1] + "\n");
local a = "É\"; print(a.len() + " " + a[1] + "\n");
local b = "±\n"; print(b.len() + " " + b[0] + " " + b[1] + "\n");
local q = "Å""; print(q.len() + " " + q[1] + "\n");
local v = @"ï\""x"; print(v.len() + " " + v[2] + "\n");
local e = "\t\x41\x4142\\"; print(e.len() + " " + e[0] + " " + e[1] + " " + e[2] + " " + e[3] + "\n");
local z = "a\0b"; print(z.len() + " " + z[1] + "\n");
foreach (src in ["local c = '\x95\x5c';", "local c = \"\x95", "local c = '';", "local c = 'ab';", "local c = \"a\\qb\";", "local c = \"\\xg\";", "local c = \"ab\ncd\";"]) {
	try { compilestring(src); print("compiled\n"); } catch (e) print("error: " + e + "\n");
}
