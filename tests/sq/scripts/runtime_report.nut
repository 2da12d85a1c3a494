// an uncaught error prints the report through the print function and ends the run
local count = 3;
function fail(n) {
	local label = "x";
	throw "bad " + n;
}
print("before\n");
fail(count);
print("not reached\n");
