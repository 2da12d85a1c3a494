// "Timer": a millisecond stopwatch per instance, started when made.
#include "api/script_classes.h"
#include "api/veltra_class.h"
#include "base/timer.h"

namespace {

using TimerClass = VeltraClass<Timer>;

int reset(Timer& timer, TimerClass::Param&) {
    timer.Reset();
    return 0;
}

int get(Timer& timer, TimerClass::Param& param) {
    sq_pushinteger(param.vm(), SQInteger(timer.Get()));
    return 1;
}

}  // namespace

void BindTimer(HSQUIRRELVM v) {
    TimerClass::Binder binder(v, "Timer");
    binder.Method("Reset", &reset, "x", SQ_MATCHTYPEMASKSTRING);
    binder.Method("Get", &get, "x", SQ_MATCHTYPEMASKSTRING);
    // Dispatch attaches a new Timer when it sees the name "constructor" and then calls this
    // handler, so the watch starts at that moment. A second run replaces the Timer.
    binder.Method("constructor", &reset, nullptr, SQ_MATCHTYPEMASKSTRING);
}
