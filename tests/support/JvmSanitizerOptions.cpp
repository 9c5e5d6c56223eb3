// For a test executable that runs a real JVM inside itself.

// The JVM catches SIGSEGV on purpose (null checks, safepoints): the sanitizer must leave it alone.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}
// What the JVM keeps until the process ends is not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}
