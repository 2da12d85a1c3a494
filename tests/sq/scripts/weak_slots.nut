// A slot holding a weak reference reads as its target whichever way a bare name reaches it:
// an own slot of this (table or instance field), a slot of this's delegate, or a root slot
// when this has none; once the target is gone each reads as null.
local a = [1, 2];
local t = { own = a.weakref() };
local d = delegate { inherited = a.weakref() } : {};
class C { field = null; }
local c = C();
c.field = a.weakref();
::rootslot <- a.weakref();
print((function() { return typeof own + " " + own.len(); }).pcall(t) + "\n");
print((function() { return typeof inherited + " " + inherited[1]; }).pcall(d) + "\n");
print((function() { return typeof field + " " + field[0]; }).pcall(c) + "\n");
print((function() { return typeof rootslot; }).pcall({}) + "\n");
// a store through a bare name replaces the weak reference itself
(function() { own = "strong"; }).pcall(t);
print(typeof t.own + "\n");
a = null;
print((function() { return (inherited == null) + " " + (rootslot == null); }).pcall(d) + "\n");
print((function() { return field == null; }).pcall(c) + "\n");
