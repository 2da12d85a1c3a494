// io: without an embedding, "w" empties an existing file at once and writes it in place, so a
// second handle sees the new bytes before the writer is closed
local w = file("t", "wb");
w.writen(0x61, 'b'); w.writen(0x61, 'b');
w = null;
w = file("t", "wb");
local r = file("t", "rb");
print(r.len() + "\n");
r = null;
w.writen(0x62, 'b');
w.flush();
r = file("t", "rb");
print(r.len() + " " + r.readn('b') + "\n");
