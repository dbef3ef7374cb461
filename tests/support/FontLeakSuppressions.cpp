// Fontconfig keeps its patterns behind offset-encoded pointers, which the leak checker cannot
// follow, and Pango's fontconfig font maps keep their match caches for the process: the faces
// the tests register stay reachable until exit, so these reports are not leaks of ours. The
// bundled faces are opened once for the process and handed to cairo through those patterns,
// so FreeType's memory for them is reached the same way.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2\nleak:libfreetype.so\n";
}
