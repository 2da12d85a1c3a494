// regexp: each construct through capture, search, match and subexpcount
function show(res) {
  if (res == null) return "null";
  local s = "";
  foreach (c in res) s += c.begin + "," + c.end + " ";
  return s;
}
local cases = [
  [@"\s*(\w+)", "  abc"],
  [@" *(\w+)", "   abc def"],
  [@"\bfoo", "a foo"],
  [@"\bfoo\b", "foobar foo"],
  [@"o\B", "foo o"],
  [@"(\d+) ([a-zA-Z]+)(\p)", "stuff 123 Test;"],
  ["^ab", "abab"],
  ["ab$", "abab"],
  ["a.c", "a\nc"],
  ["(x)|(y)", "y"],
  ["(?:ab)+(c)", "ababc"],
  ["(a|ab)(c|bcd)(d*)", "abcd"],
  ["a{2}", "aaaa"],
  ["a{2,}", "aaaa"],
  ["a{1,3}", "aaaa"],
  ["a{0}b", "ab"],
  ["[^abc]+", "abxyc"],
  ["[a-c]+", "xxbcad"],
  [@"[\d.]+", "v1.25x"],
  [@"[a\]]+", "x]a]"],
  [@"\t\n\r\f", "x\t\n\r\f"],
  [@"\a+\A", "12ab3"],
  [@"\w+\W", "ab_1 "],
  [@"\S+\s", "xy z"],
  [@"\D+\d", "ab7"],
  [@"\x+\X", "0fAgz"],
  [@"\c\C", "a\x01" + "b"],
  [@"\p+\P", "a.,!b"],
  [@"\l+", "ABcdE"],
  [@"\u+", "abCDe"],
  [@"\.\*\\", @"a.*\"],
  [@"\q", "q"],
  ["(a*)*b", "aab"],
  ["((a)|b)+", "ab"],
  ["", "abc"],
];
foreach (c in cases) print(c[0] + " -> " + show(regexp(c[0]).capture(c[1])) + "\n");
local re = regexp("([a-z]+)([0-9]+)");
print(re.subexpcount() + " " + regexp("(?:a)(b)").subexpcount() + " " + regexp("x").subexpcount() + "\n");
print(re.match("abc123") + " " + re.match("abc123 ") + " " + regexp("a|ab").match("ab") + "\n");
local r = re.search("xx foo42 bar7", 4);
print(r.begin + "," + r.end + " " + (re.search("foo42", 5) == null) + "\n");
print(show(re.capture("xx foo42 bar7", 9)) + "\n");
foreach (bad in [-1, 6]) try { re.search("foo42", bad); print("no error\n"); } catch (e) print(e + "\n");
local long = "";
for (local i = 0; i < 100000; i++) long += "a";
print(regexp("(a|b)*c").match(long + "c") + " " + regexp("(a|b)*c").match(long) + "\n");
try { print(regexp("(a*)*b").search(long.slice(0, 30)) + "\n"); } catch (e) print("error: " + e + "\n");
foreach (p in ["(unclosed", "a)", "[abc", "[]", "[z-a]", "*a", "a{", "a{2", "a{3,2}", "a\\", "a{99999}"])
  try { regexp(p); print("compiled\n"); } catch (e) print(p + ": " + e + "\n");
