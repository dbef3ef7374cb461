// The picture tests set text with the bundled faces: Pango's fontconfig font maps outlive their
// last reference and fontconfig's pattern caches stay for the process; neither is ours to free.
// One definition per test program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2\n";
}
