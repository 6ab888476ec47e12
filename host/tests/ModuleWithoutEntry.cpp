// A library that does not export IniProc, for the loader's tests.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
    return 1;
}
