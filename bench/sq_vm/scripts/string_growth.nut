// a string grown one piece at a time: 60,000 appends of one character, then 3,000 of a
// formatted number; the lengths are 60,000 and 13,890
local s = "";
for (local i = 0; i < 60000; i++) s += "a";
local t = "";
for (local i = 0; i < 3000; i++) t = t + format("%d,", i);
print(s.len() + t.len());
