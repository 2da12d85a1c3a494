// classes: base access through the class object, statics, locking, attributes
class Base {
	constructor(v) { value = v; }
	function who() { return "base:" + value; }
	function twice() { return who() + "|" + who(); }
	value = 0;
	static TAG = "B";
	shared = [];
}
class Derived extends Base {
	constructor() { Base.constructor(7); }
	function who() { return "derived:" + Base.who(); }
}
local d = Derived();
print(d.who() + " " + d.value + "\n");
print(d.twice() + "\n");
// a member called through its class runs with the caller's this, here the root table
function outside() { return Base.who(); }
try { print(outside() + "\n"); } catch (e) print("outside: " + e + "\n");
print(d.TAG + " " + Derived.TAG + " " + (Derived.parent == Base) + " " + (Base.parent == null) + "\n");
try { d.TAG = "X"; } catch (e) print("static via instance: " + e + "\n");
local b1 = Base(1), b2 = Base(2);
b1.shared.append(1);
print(b2.shared.len() + "\n");
try { Base.extra <- 1; } catch (e) print("locked: " + e + "\n");
class Open { a = 1; }
Open.b <- 2;
function Open::get() { return a + b; }
print(Open().get() + "\n");
try { Open().c <- 3; } catch (e) print("instance slot: " + e + "\n");
Open.a = 10;
print(Open().a + "\n");
local raw = Open.instance();
print(raw.a + " " + (raw instanceof Open) + " " + (raw instanceof Base) + "\n");
class Attr </ kind = "widget" /> {
	</ min = 0, max = 10 /> level = 5;
	function f() {}
}
print(Attr.getattributes(null).kind + " " + Attr.getattributes("level").max + " " + (Attr.getattributes("f") == null) + "\n");
Attr.setattributes("f", { note = "set" });
print(Attr.getattributes("f").note + "\n");
try { Attr.getattributes("nope"); } catch (e) print("attrs: " + e + "\n");
class Ret { constructor() { return 99; } x = 1; }
print(typeof Ret() + "\n");
try { class Bad extends 5 {} } catch (e) print("inherit: " + e + "\n");
local count = 0;
foreach (k, v in Base) count++;
print(count + "\n");
print((d instanceof Derived) + " " + (d instanceof Base) + " " + (b1 instanceof Derived) + "\n");
try { print(5 instanceof Base); } catch (e) print("instanceof: " + e + "\n");
try { print(d instanceof 5); } catch (e) print("instanceof: " + e + "\n");
print((d.getclass() == Derived) + " " + typeof Base + " " + typeof d + "\n");
