// 1,000,000 each: the method call p.inc(), the read p.V through _get, the plain field p._v,
// and the table slot t.v read and written
class Point {
  _v = 0;
  function inc() { _v += 1; return _v; }
  function _get(key) { if (key == "V") return _v; throw null; }
}
local p = Point();
local t = { v = 0 };
local n = 1000000, through_get = 0, field = 0;
for (local i = 0; i < n; i++) p.inc();
for (local i = 0; i < n; i++) through_get = p.V;
for (local i = 0; i < n; i++) field = p._v;
for (local i = 0; i < n; i++) t.v = t.v + 1;
print(through_get + field + t.v);
