// closures written by writeclosuretofile come back through loadfile and dofile
local f = file("chunk.nut", "wb");
foreach (c in @"class Counter { n = 0; function bump(by = 1) { n += by; return n; } }
function gen(k) { for (local i = 0; i < k; i++) yield i * 10; }
function risky(x, y = ""dflt"") {
  try { if (x > 2) throw ""big "" + x; return ""ok "" + x + "" "" + y; } catch (e) { return ""caught "" + e; }
}
local c = Counter(); c.bump(); c.bump(5);
print(c.n + "" | "");
foreach (v in gen(3)) print(v + "" "");
print(risky(1) + "" "" + risky(5, ""q"") + ""\n"");
return ""done"";
") f.writen(c, 'b');
f = null;
local source = loadfile("chunk.nut");
print(source() + "\n");
writeclosuretofile("chunk.cnut", source);
local head = file("chunk.cnut", "rb");
print(format("%02X %02X", head.readn('b'), head.readn('b')) + "\n");
head = null;
print(dofile("chunk.cnut") + "\n");
print(loadfile("chunk.cnut")() + "\n");
local g = function(a, b = 2.5, c = "s") { return a + b + c; };
writeclosuretofile("g.cnut", g);
local h = loadfile("g.cnut");
print(h(1) + " " + h(1, 2, "t") + "\n");
// a file that only starts like a closure stream is rejected, not run
f = file("fake.cnut", "wb");
f.writen(0xFA, 'b'); f.writen(0xFA, 'b'); f.writen(0x12345678, 'i');
f = null;
try { loadfile("fake.cnut"); } catch (e) print(e + "\n");
