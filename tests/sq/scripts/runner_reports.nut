// The runner's reports: an error leaving a function run by call() is reported there even when
// it is caught later (pcall and plain calls report nothing), and an uncaught one again at the
// top, then "Error [message]".
function f() { local q = 1; throw "inner"; }
try { f.call(this); } catch (e) { print("caught " + e + "\n"); }
try { f.pcall(this); } catch (e) { print("caught " + e + "\n"); }
try { f(); } catch (e) { print("caught " + e + "\n"); }
function g() { throw "twice?"; }
g.call(this);
