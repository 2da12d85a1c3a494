// 200,000 string-key inserts, 1,000,000 lookups, 200,000 integer keys and one foreach;
// the checksum is 5 * 2000 * 4950 for the lookups plus 2000 * 4950 for the foreach
local t = {};
for (local i = 0; i < 200000; i++) t["k" + i] <- i;
local sum = 0;
for (local i = 0; i < 1000000; i++) sum += t["k" + (i % 200000)] % 100;
local u = {};
for (local i = 0; i < 200000; i++) u[i] <- i * 2;
foreach (k, v in u) sum += (v - k) % 100;
print(sum);
