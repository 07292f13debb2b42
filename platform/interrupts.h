// Interrupt vector table and the interrupt flag of the stand-in PC.
//
// An interrupt routine is a plain function; IRQ n of the 8259 calls vector
// 8 + n (IRQ0 = timer = vector 8). disable()/enable() are the CLI/STI of the
// foreground: while disabled, a due tick is held back and delivered on
// enable() (virtual clock) or as soon as the clock thread can (real time).
#pragma once

namespace platform {
using interrupt_routine = void (*)();
}

platform::interrupt_routine getvect(int vector);
void setvect(int vector, platform::interrupt_routine routine);
void disable();
void enable();
