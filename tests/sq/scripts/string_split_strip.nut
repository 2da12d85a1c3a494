// split drops empty fields; strip family removes C-locale white space only
local splits = [
  ["a,b;;c , d", ",;"], ["1.2-3;4/5", ".-/;"], ["", ","], [",,,", ","], ["abc", ""], ["abc", "x"],
  [",a,", ","], ["a\0b", "\0"], ["\x82\xa0,\x82\xa2", ","],
];
foreach (c in splits) {
  local parts = split(c[0], c[1]);
  print(parts.len() + ":");
  foreach (p in parts) print("[" + p + "]");
  print("\n");
}
local ws = " \t\n\v\f\r";
print("[" + strip(ws + "x y" + ws) + "][" + lstrip(ws + "x ") + "][" + rstrip(" x" + ws) + "]\n");
print("[" + strip("") + "][" + strip(ws) + "][" + lstrip("x") + "]\n");
// a byte above 0x7F is not white space, nor is NUL
print(strip("\xa0x\xa0").len() + " " + strip("\0x\0").len() + "\n");
try { split("a", 1); } catch (e) print("error\n");
