// One output contact of the simulated relay: it follows its command after
// the contact delay and, when a bounce time is set, chatters for that long
// (changing every kBouncePeriod) before it settles in the new state.
#pragma once
#include <vector>

namespace sim {

class Contact {
public:
    static constexpr double kBouncePeriod = 0.001;

    Contact(double delay, double bounce) : delay_(delay), bounce_(bounce) {}
    // The command changed at time t.
    void command(bool on, double t);
    // Contact state at time t (times at or after the last command).
    bool state(double t);

private:
    struct Change { double at; bool on; };
    double delay_;
    double bounce_;
    bool commanded_ = false;
    bool settled_ = false;          // state before the oldest pending change
    std::vector<Change> pending_;   // in time order
};

} // namespace sim
