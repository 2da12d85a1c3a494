// format: every conversion with flags, width and precision, and every error
local cases = [
  ["%d|%i|%u", [-5, 7, -1]],
  ["%x|%X|%o|%#x|%#o", [-1, 255, 8, 255, 8]],
  ["%5d|%-5d|%05d|%+d|% d", [42, 42, 42, 3, 3]],
  ["%d %d %i", [1.9, -1.9, 2.5]],
  ["%c%c%c", [72, 0x169, 33]],
  ["%3c|%-3c|", ['x', 'y']],
  ["%f|%.2f|%8.3f|%-8.1f|", [3.14159, 3.14159, 3.14159, 2.25]],
  ["%e|%E|%.0e", [31415.9, 0.5, 12345.0]],
  ["%g|%g|%G|%g", [0.0001, 1e20, 1e-10, 100000]],
  ["%f|%e", [3, -2]],
  ["%s|%10s|%-10s|%.2s|%5.1s|", ["abc", "abc", "abc", "abc", "abc"]],
  ["100%% %s", ["sure"]],
  ["%d", [1, 2, 3]],
  ["plain", []],
];
foreach (c in cases) {
  local args = [this, c[0]];
  args.extend(c[1]);
  print(format.acall(args) + "\n");
}
local errors = [
  ["%d", ["x"]], ["%d", [null]], ["%s", [1]], ["%s", []], ["%d %d", [1]], ["%f", ["x"]], ["%f", [[]]],
  ["%n", [1]], ["%p", [1]], ["%ld", [1]], ["%1000d", [1]], ["%.1000f", [1.0]], ["%*d", [1, 2]],
  ["%.*f", [1, 2.0]], ["abc%", []],
];
foreach (c in errors) {
  local args = [this, c[0]];
  args.extend(c[1]);
  try { format.acall(args); print("no error\n"); } catch (e) print(c[0] + ": " + e + "\n");
}
local z = format("%s|%s", "a\0b", "c");
print(z.len() + " " + z[1] + "\n");
print(format("%999d", 1).len() + " " + format("%.999f", 1.0).len() + "\n");
