// Only carries the tests' precompiled header: the test executables reuse what it compiles.
int main() {
    return 0;
}
