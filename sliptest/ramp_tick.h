// The slip test's output routine: every tick plays the next sample of the
// one cycle in the output buffers and, with the frequency the foreground
// set for the cycle, times the relay, confirms its trip after the bounce
// count and guards the current amplifier against long overload.
#pragma once

namespace slip {

// The routine handed to sw_on: the link's tick skeleton with the slip
// test's switch byte (0x20 added for level inputs), the run command 0xCA
// and huacha_SendDA as its step.
void huacha_intf();

// One tick's work: the six DA codes, the operate time, the contacts and,
// at the end of a cycle, the cycle bookkeeping and the overload guard.
void huacha_SendDA();

} // namespace slip
