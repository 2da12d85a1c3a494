// name lookup: locals, constants, this, root; assignment targets; :: access
const LIMIT = 10;
enum Dir { UP = 1, DOWN, LEFT = 10, RIGHT }
::LIMIT <- 99;
print(LIMIT + " " + ::LIMIT + " " + Dir.UP + " " + Dir.DOWN + " " + Dir.LEFT + " " + Dir.RIGHT + "\n");
enum Mixed { A = "a", B = 1.5, C }
print(Mixed.A + " " + Mixed.B + " " + Mixed.C + "\n");
g <- 1;
local env = { g = 2, function read() { return g; }, function write() { g = 20; return g; } };
print(env.read() + " " + env.write() + " " + env.g + " " + ::g + "\n");
local other = { function write() { g = 30; return ::g; } };
print(other.write() + " " + ("g" in other) + "\n");
local lone = { function write() { nowhere = 1; } };
try { lone.write(); } catch (e) print(e + "\n");
local holder = { function make() { function made() { return "m"; } return made(); } };
print(holder.make() + " " + ("made" in holder) + " " + ("made" in getroottable()) + "\n");
local nested = { inner = {} };
class nested.inner.Kind { v = 4; }
print(nested.inner.Kind().v + "\n");
local tbl = { len = 5 };
print(tbl.len + "\n");
local delegated = { function count() { return len(); }, a = 1, b = 2 };
print(delegated.count() + "\n");
