// operators: bool results, && and || give operands, strict equality, truthiness, string bytes
local cases = [
	["1 < 2", function() { return 1 < 2; }],
	["typeof (1 == 1)", function() { return typeof (1 == 1); }],
	["typeof !0", function() { return typeof !0; }],
	["typeof (\"a\" in {})", function() { return typeof ("a" in {}); }],
	["null && 1", function() { return null && 1; }],
	["2 && 3", function() { return 2 && 3; }],
	["0 || \"x\"", function() { return 0 || "x"; }],
	["4 || 5", function() { return 4 || 5; }],
	["0 == false", function() { return 0 == false; }],
	["1 == 1.0", function() { return 1 == 1.0; }],
	["null == false", function() { return null == false; }],
	["\"1\" == 1", function() { return "1" == 1; }],
	["[] == []", function() { return [] == []; }],
	["\"abc\" == \"abc\"", function() { return "abc" == "abc"; }],
	["\"\\xff\" > \"a\"", function() { return "\xff" > "a"; }],
	["\"B\" < \"a\"", function() { return "B" < "a"; }],
	["\"ab\" < \"abc\"", function() { return "ab" < "abc"; }],
	["1 < 1.5", function() { return 1 < 1.5; }],
	["!\"\"", function() { return !""; }],
	["!0.0", function() { return !0.0; }],
	["!null", function() { return !null; }],
	["![]", function() { return ![]; }],
	["1 < \"a\"", function() { return 1 < "a"; }],
	["\"n\" + null", function() { return "n" + null; }],
	["\"b\" + true", function() { return "b" + true; }],
	["1 + \"2\"", function() { return 1 + "2"; }],
	["1.5 + \"\"", function() { return 1.5 + ""; }],
	["true ? 1 : 2", function() { return true ? 1 : 2; }],
	["(k = 1, k + 2)", function() { local k; return (k = 1, k + 2); }],
	["2 in [5, 6, 7]", function() { return 2 in [5, 6, 7]; }],
	["3 in [5, 6, 7]", function() { return 3 in [5, 6, 7]; }],
	["1 + 2 * 3 - 4 / 2", function() { return 1 + 2 * 3 - 4 / 2; }],
	["1 | 2 ^ 3 & 4", function() { return 1 | 2 ^ 3 & 4; }],
	["1 << 2 + 1", function() { return 1 << 2 + 1; }],
	["-2 * -3", function() { return -2 * -3; }],
];
foreach (c in cases) {
	try { print(c[0] + " -> " + c[1]() + "\n"); }
	catch (e) print(c[0] + " -> error: " + e + "\n");
}
local i = 5;
local post = i++, pre = ++i;
print(post + " " + pre + " " + i + "\n");
local t = { n = 1 };
print((t.n++) + " " + (++t.n) + " " + (t.n += 10) + " " + (t.n -= 1) + " " + (t.n *= 2) + " " + (t.n /= 4) + " " + (t.n %= 4) + "\n");
