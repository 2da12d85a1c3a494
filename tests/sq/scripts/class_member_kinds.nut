// Before the first instance a new slot may give a member of a class the other kind: a field
// becomes a method shared by the instances, a method becomes a field each instance copies.
class K { a = 1; function b() { return "method b"; } }
K.a <- function() { return "a is a method"; };
K.b <- 7;
local k = K(), other = K();
k.b = 8;
print(k.a() + " " + k.b + " " + other.b + " " + K.b + "\n");
try { k.a = 2; } catch (e) print("method slot: " + e + "\n");
