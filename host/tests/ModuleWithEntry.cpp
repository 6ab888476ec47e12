// A stand-in module for the loader's tests: IniProc counts its calls in an environment variable.
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) void IniProc() {
    const char* calls = std::getenv("PQV_TEST_INIPROC_CALLS");
    const int count = calls ? std::atoi(calls) : 0;
    ::setenv("PQV_TEST_INIPROC_CALLS", std::to_string(count + 1).c_str(), 1);
}
