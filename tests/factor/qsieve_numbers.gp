\\ Makes the fixture of the quadratic sieve and elliptic curve tests with PARI/GP:
\\   gp -q qsieve_numbers.gp > qsieve_numbers.txt
\\ Each line is a kind, the number and its prime factors. The primes are chosen
\\ so that p-1 and p+1 are not smooth to the bounds of the p-1 and p+1 methods,
\\ which leaves the numbers to the sieve (or, for kind ecm, to the elliptic
\\ curve method, whose first curve has a group order of q that is 2000-smooth
\\ but for one prime below 100000).
smoothish(n) = my(f = factor(n)[,1]); f[#f] <= 300000 && (#f < 2 || f[#f-1] < 10000);
rough(d) = my(p = 4); while(smoothish(p-1) || smoothish(p+1), p = nextprime(random(9*10^(d-1)) + 10^(d-1))); p;
setrand(4242);
{
for (i = 1, 7, d = [20,24,28,32,36,40,44][i];
  p = 1; q = 1; until(#digits(p*q) == d, p = rough(d/2); q = rough(d/2));
  print("semiprime ", p*q, " ", min(p,q), " ", max(p,q)));
a = b = c = 1; until(#digits(a*b*c) == 30, a = rough(10); b = rough(10); c = rough(10));
print("three ", a*b*c, " ", a, " ", b, " ", c);
p = rough(20); print("square ", p^2, " ", p, " ", p);
p = rough(13); print("cube ", p^3, " ", p, " ", p, " ", p);
p = rough(10); q = rough(10); print("power ", (p*q)^2, " ", p, " ", p, " ", q, " ", q);
q = 523307471385737; P = 10^25 + 12361; print("ecm ", q*P, " ", q, " ", P);
P = nextprime(10^60 + 7777); print("ecm ", q*P, " ", q, " ", P);
}
