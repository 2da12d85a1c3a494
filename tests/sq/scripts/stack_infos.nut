// Stack infos and the error report: level 0 is getstackinfos itself; locals list outers, then
// the live locals most recent first (foreach's hidden ones included), this last; floats to 14
// digits; an error's line is where its statement starts.
function dump(lvl, si) {
  if (si == null) { print("level " + lvl + ": null\n"); return; }
  local keys = [];
  foreach (k, v in si) keys.append(k);
  keys.sort();
  local s = "level " + lvl + ": keys=";
  foreach (k in keys) s += k + " ";
  s += "| func=" + si.func + " src=" + si.src + " line=" + si.line + " locals={";
  local lk = [];
  foreach (k, v in si.locals) lk.append(k);
  lk.sort();
  foreach (k in lk) s += k + ":" + typeof si.locals[k] + (typeof si.locals[k] == "integer" || typeof si.locals[k] == "string" ? "=" + si.locals[k] : "") + " ";
  print(s + "}\n");
}
function f(a, b) {
  local x = 1;
  local i0 = getstackinfos(0), i1 = getstackinfos(1), i2 = getstackinfos(2), i3 = getstackinfos(3);
  dump(0, i0); dump(1, i1); dump(2, i2); dump(3, i3);
}
local top = "t";
f(10, "s");
print("-- inside foreach:\n");
function g() { foreach (v in [7]) { dump(1, getstackinfos(1)); } foreach (k, v in {a = 1}) { dump(1, getstackinfos(1)); } }
g();
class K {}
function inner(p, q) : (K) {
  local f = 0.1, s = "str", k = K;
  foreach (val in [5]) {
    local inblock = "ib";
    local boom = p +
      null;
  }
}
inner(1, 2.5);
