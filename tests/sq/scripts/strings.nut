// strings: signed byte indexing, foreach over bytes, immutability, lengths with NUL
local s = "\x82\xa0" + "A";
print(s[0] + " " + s[1] + " " + s[2] + " " + typeof s[0] + "\n");
foreach (i, b in "\xffz") print(i + ":" + b + " ");
print("\n");
try { s[0] = 'x'; } catch (e) print(e + "\n");
try { print(s[3]); } catch (e) print(e + "\n");
try { print(s[-1]); } catch (e) print(e + "\n");
local z = "a\0b\0";
print(z.len() + " " + (z == "a\0b\0") + " " + (z == "a") + "\n");
print(@"no \n escapes" + " " + @"quote""d" + "\n");
print(@"two
lines".len() + "\n");
print("ab" + 'c'.tochar() + "\n");
