// The sanitizer build runs these tools during the build. fontconfig, pango and glib keep
// process-lifetime caches that they never free; those are not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libpango\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:librsvg\n"
           "leak:libharfbuzz\n"
           "leak:libcairo\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
