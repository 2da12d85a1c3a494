// io: text and binary modes, every readn type, seek/tell/len/eos, closing on release
function bytes(path) {
  local f = file(path, "rb");
  local s = "";
  while (!f.eos()) s += format("%02X ", f.readn('b'));
  return s;
}
local f = file("t", "w");
f.writen(0x61, 'b'); f.writen(0x0A, 'b'); f.writen(0x62, 'b');
f = null;  // the last reference closes the file
print(bytes("t") + "\n");
f = file("t", "r");
local s = "";
while (!f.eos()) s += f.readn('b') + " ";
print(s + "| " + f.len() + " " + f.tell() + "\n");
f = file("z", "wb");
f.writen(0x61, 'b'); f.writen(0x1A, 'b'); f.writen(0x62, 'b');
f = null;
f = file("z", "r");
print(f.readn('b') + " " + (f.eos() != null) + " " + f.tell() + "\n");
try { f.readn('b'); } catch (e) print("error: " + e + "\n");
f = file("z", "rb");
print(f.readn('b') + " " + f.readn('b') + " " + f.readn('b') + " " + (f.eos() != null) + "\n");
// every readn type round trips in both modes; 'l' is 'i' here
foreach (mode in ["b", ""]) {
  f = file("n", "w" + mode);
  f.writen(-2, 'i'); f.writen(0x0A0B0C0D, 'l'); f.writen(-2, 's'); f.writen(-2, 'w');
  f.writen(-2, 'c'); f.writen(-2, 'b'); f.writen(1.5, 'f'); f.writen(0.25, 'd'); f.writen(7.9, 'i');
  print(f.len() + " ");
  f = null;
  f = file("n", "r" + mode);
  print(f.readn('i') + " " + f.readn('l') + " " + f.readn('s') + " " + f.readn('w') + " " + f.readn('c') + " " +
        f.readn('b') + " " + f.readn('f') + " " + f.readn('d') + " " + f.readn('i') + " " + (f.eos() != null) + "\n");
  try { f.readn('i'); } catch (e) print("short: " + e + "\n");
  try { f.readn('q'); } catch (e) print("type: " + e + "\n");
  try { f.writen(1, 'q'); } catch (e) print("type: " + e + "\n");
  f = null;
}
// seek origins and raw positions
f = file("s", "wb+");
f.writen(0x64636261, 'i');
f.seek(1);
print(f.readn('b') + " ");
f.seek(-1, 'e');
print(f.readn('b') + " ");
f.seek(-3, 'c');
print(f.readn('b') + " " + f.tell() + " " + (f.flush() != null) + "\n");
try { f.seek(0, 'x'); } catch (e) print("origin: " + e + "\n");
f = null;
// "a+" drops a final 0x1A, "a" keeps it
foreach (mode in ["a+", "a"]) {
  f = file("m", "wb"); f.writen(0x61, 'b'); f.writen(0x1A, 'b'); f = null;
  f = file("m", mode); f.writen(0x0A, 'b'); f = null;
  print(mode + ": " + bytes("m") + "\n");
}
foreach (bad in [["no/such/dir/x", "r"], ["t", "q"], ["t", "rw"], ["missing", "r"]])
  try { file(bad[0], bad[1]); print("opened\n"); } catch (e) print(e + "\n");
// a subclass is still a file
class logfile extends file {
  constructor(p) { ::file.constructor(p, "wb"); }
  function line(text) { foreach (c in text) writen(c, 'b'); writen(10, 'b'); }
}
local l = logfile("log");
l.line("hi");
l = null;
print(bytes("log") + "\n");
print((stdout instanceof file) + " " + (stdin instanceof file) + " " + (stderr instanceof file) + "\n");
stdout.writen(0x0A41, 's');
// loading and running scripts
f = file("lib.nut", "wb");
foreach (c in "return x * 2;") f.writen(c, 'b');
f = null;
x <- 21;
print(dofile("lib.nut") + " " + loadfile("lib.nut")() + " " + typeof loadfile("lib.nut") + "\n");
local obj = { x = 5, run = function() { return dofile("lib.nut"); } };
print(obj.run() + "\n");
try { dofile("missing.nut"); } catch (e) print(e + "\n");
f = file("bad.nut", "wb"); f.writen('}', 'b'); f = null;
try { loadfile("bad.nut"); } catch (e) print("compile error caught\n");
