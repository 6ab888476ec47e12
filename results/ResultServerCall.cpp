/*
 * Wraps a server call in the busy animation and hands its result to the framework's check.
 */
#include "results/ResultServerCall.h"

#include "framework/CheckResultServ.h"
#include "framework/ControlRoutines.h"
#include "toolkit/ui/Application.h"

namespace pqv::results {

namespace {

// The busy animation runs while the server is asked.
class BusyAnimation {
public:
    BusyAnimation() { framework::ActiveShowAvi(ui::Application::instance().mainForm(), 0); }
    ~BusyAnimation() { framework::DeactiveShowAvi(); }
    BusyAnimation(const BusyAnimation&) = delete;
    BusyAnimation& operator=(const BusyAnimation&) = delete;
};

} // namespace

rpc::Variant askServer(const std::function<rpc::Variant()>& call) {
    // Declared before the call, so that its destructor stops the animation on return and also when
    // the call or the check throws.
    BusyAnimation busy;
    return framework::CheckResultServ(call(), true, 0);
}

} // namespace pqv::results
