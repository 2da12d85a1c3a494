// 100,000 x (format + split + slice + find); per round 3 fields, 3 sliced bytes and the
// position of "ab", one past the digits of i
local total = 0;
for (local i = 0; i < 100000; i++) {
  local s = format("%d,%s,%05d", i, "ab", i % 1000);
  local parts = split(s, ",");
  total += parts.len() + s.slice(0, 3).len() + s.find("ab");
}
print(total);
