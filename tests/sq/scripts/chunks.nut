// compiled chunks: named "main", take only this, run with the given environment
local chunk = compilestring("return this.value;", "named");
print(chunk.call({ value = "env" }) + "\n");
try { chunk.call({}, 1); } catch (e) print(e + "\n");
print(compilestring("return getstackinfos(1).func + \" \" + getstackinfos(1).src;", "named")() + "\n");
print(compilestring("")() == null);
print("\n");
local info = compilestring("local a = 1;").getinfos();
print(info.name + " " + info.parameters.len() + " " + info.varargs + "\n");
print(compilestring("return 1; ; ; return 2")() + " " + compilestring("local x = 3\nlocal y = x * 2\nreturn y")() + " " + compilestring("if (1) { } return 4")() + "\n");
print("ARGS " + typeof ::ARGS + " " + ::ARGS.len() + "\n");
