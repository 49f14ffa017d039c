// A program linked without ASLR, high-entropy addresses or DEP, for the PE hardening check to
// refuse.
int main(void) { return 0; }
