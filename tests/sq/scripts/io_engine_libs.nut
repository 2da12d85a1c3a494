// the engine's set (string, math, io, system): no blob, and the file class copes without it
try { print(typeof blob + "\n"); } catch (e) print(e + "\n");
try { print(typeof swap2 + "\n"); } catch (e) print(e + "\n");
local f = file("b", "wb");
f.writen(0x4241, 's');
f = null;
f = file("b", "rb");
try { f.readblob(2); print("read\n"); } catch (e) print("readblob: " + e + "\n");
try { f.writeblob(f); print("written\n"); } catch (e) print("writeblob: " + e + "\n");
print(f.tell() + " " + typeof format + " " + typeof sqrt + " " + typeof time + "\n");
