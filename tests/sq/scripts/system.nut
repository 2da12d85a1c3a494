// system: date, time, clock, getenv, system, remove and rename
local d = date(0, 'u');
foreach (k in ["sec", "min", "hour", "day", "month", "year", "wday", "yday"]) print(k + "=" + d[k] + " ");
print("\n");
// 2000-03-01 12:34:56 UTC is 951914096 s after 1970; a Wednesday, day 60 of a leap year
d = date(951914096, 'u');
foreach (k in ["sec", "min", "hour", "day", "month", "year", "wday", "yday"]) print(k + "=" + d[k] + " ");
print("\n");
print((typeof date().year) + " " + (date(0).year >= 1969) + "\n");
try { date(0, 'x'); } catch (e) print(e + "\n");
print(typeof time() + " " + (time() > 1600000000) + "\n");
local t = clock();
print(typeof t + " " + (t >= 0) + " ");
print(system("sleep 0.2") + " ");
print((clock() - t >= 0.19) + "\n");
print(system("exit 3") + "\n");
print(getenv("SQSTD_TEST_VALUE") + " " + (getenv("SQSTD_TEST_UNSET") == null) + "\n");
local f = file("one", "wb"); f.writen('1', 'b'); f = null;
f = file("two", "wb"); f.writen('2', 'b'); f = null;
try { rename("one", "two"); } catch (e) print(e + "\n");
try { remove("missing"); } catch (e) print(e + "\n");
print(file("one", "rb").readn('b') + " " + file("two", "rb").readn('b') + "\n");
rename("one", "three");
remove("two");
try { file("one", "rb"); } catch (e) print(e + "\n");
try { file("two", "rb"); } catch (e) print(e + "\n");
print(file("three", "rb").readn('b') + "\n");
// a zero byte inside a path never lets a shorter name through
local fn = function() { return 1; };
local calls = [
  ["remove", function() { remove("three\0.bak"); }],
  ["rename from", function() { rename("three\0x", "four"); }],
  ["rename to", function() { rename("three", "four\0x"); }],
  ["file", function() { file("three\0x", "rb"); }],
  ["dofile", function() { dofile("three\0x"); }],
  ["loadfile", function() { loadfile("three\0x"); }],
  ["writeclosuretofile", function() : (fn) { writeclosuretofile("three\0x", fn); }],
];
foreach (c in calls) {
  try { c[1](); print(c[0] + ": no error\n"); } catch (e) print(c[0] + " refused\n");
}
print(file("three", "rb").readn('b') + " " + file("three", "rb").len() + "\n");
