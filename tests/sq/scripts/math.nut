// math: results, result types and the original platform's generator
print(rand() + " " + rand() + " " + rand() + "\n");
srand(42);
print(rand() + " " + rand() + " " + rand() + "\n");
// state 0xFFFFFFFF: 0xFFFFFFFF * 214013 + 2531011 = 2316998 (mod 2^32), 2316998 >> 16 = 35
srand(-1);
print(rand() + "\n");
print(RAND_MAX + " " + typeof RAND_MAX + " " + typeof PI + " " + (PI > 3.14159 && PI < 3.1416) + "\n");
print(abs(-3) + " " + abs(3) + " " + abs(-2.7) + " " + abs(-2147483647 - 1) + " " + typeof abs(-3) + " " + typeof abs(-2.5) + "\n");
print(fabs(-3) + " " + floor(2.7) + " " + ceil(2.1) + " " + floor(-2.5) + " " + ceil(-2.5) + "\n");
print(typeof fabs(-3) + " " + typeof floor(2.7) + " " + typeof ceil(2) + "\n");
print(sqrt(16) + " " + pow(2, 10) + " " + exp(0) + " " + log(1) + " " + log10(1000) + "\n");
print(sin(0) + " " + cos(0) + " " + tan(0) + " " + asin(1) + " " + acos(1) + " " + atan(1) + "\n");
// atan2 follows the C library: the angle of y/x with y first
print(atan2(1, 0) + " " + atan2(0, 1) + " " + atan2(0, -1) + "\n");
print(typeof sqrt(4) + "\n");
try { sqrt("x"); } catch (e) print("error\n");
