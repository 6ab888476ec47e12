#pragma once

#include "appserver/store/Refusal.h"

#include <chrono>

namespace pqv::appserver {

// The moment a call's client stops waiting for its answer. A write that has not committed by then is undone
// instead, so that a client told its call failed never finds it applied later.
using CallDeadline = std::chrono::steady_clock::time_point;
inline constexpr CallDeadline NoDeadline = CallDeadline::max();

inline bool passed(CallDeadline deadline) {
    return deadline != NoDeadline && std::chrono::steady_clock::now() >= deadline;
}

// A write whose deadline passed before it could commit: it was undone and changed nothing.
class DeadlinePassed : public Refusal {
public:
    DeadlinePassed()
        : Refusal("O prazo da chamada no servidor de aplicação acabou antes de a gravação ser concluída; "
                  "nada foi gravado. Tente novamente.") {}
};

} // namespace pqv::appserver
