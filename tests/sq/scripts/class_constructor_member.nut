// The method named constructor is what instancing calls, also when it is given to the class
// after its declaration: replaced by assignment, or added as a new member.
class Replaced { x = 0; constructor(a) { x = a; } }
Replaced.constructor = function(a) { x = a * 10; };
print(Replaced(2).x + "\n");
class Added { y = 1; }
Added.constructor <- function() { y = 5; };
print(Added().y + "\n");
// a member with another name is no constructor
class Other { z = 3; }
Other.construct <- function() { z = 9; };
print(Other().z + "\n");
