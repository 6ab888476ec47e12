// A stand-in for a screen module: a library loaded at run time that reads the host context and the
// shared first-activation flag through the framework, as the survey module does.
#include "framework/Morvane.h"
#include "framework/Procurar.h"

extern "C" const char* probeOperador() {
    return pqv::framework::Morvane::Operador().c_str();
}
extern "C" bool probePrimVez() {
    return pqv::framework::Procurar::boPrimVez;
}
extern "C" void probeSetPrimVez(bool value) {
    pqv::framework::Procurar::boPrimVez = value;
}
