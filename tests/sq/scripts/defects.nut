// the behaviours built soundly where the original library and core were at fault
try { array(-1); print("no error\n"); } catch (e) print("array(-1) caught\n");
local min = -2147483647 - 1;
print((min / -1) + " " + (min % -1) + "\n");
function g() {
  try { yield 1; throw "boom"; } catch (e) { yield "caught " + e; }
  yield 3;
}
foreach (v in g()) print(v + " ");
print("\n");
print(swap2(0x1234) + "\n");
local x = 1;
try { writeclosuretofile("free.cnut", function() : (x) { return x; }); } catch (e) print("refused: " + e + "\n");
try { file("free.cnut", "r"); print("file written\n"); } catch (e) print("nothing written\n");
foreach (c in regexp(@"\s*(\w+)").capture("  abc")) print(c.begin + "," + c.end + " ");
print("\n");
local r = regexp(@"\bfoo").search("a foo");
print(r.begin + "," + r.end + "\n");
