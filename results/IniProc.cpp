#include "results/CriaResultPesq.h"

// The module's one export: the host calls it to open the survey results screen. Errors are not caught
// here; they go on to the host.
extern "C" __attribute__((visibility("default"))) void IniProc() {
    pqv::results::CriaResultPesq();
}
