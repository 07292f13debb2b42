// The replay's output routine. Each tick of the sample clock sends the
// switch byte, the command (start during the first block, 0xCA after it),
// the long strobe and one code per channel from the buffer set the
// foreground prepared (glqapp::predata). Every 50 ticks it moves to the set
// _bitbeg names; while _wait_state is 1 it stays on the same record block,
// afterwards it advances _tsec and stops the output after block 209.
#pragma once

void glq_intf();
void glq_SendDA();

// The routine's block bookkeeping as the run sets it before the output
// starts, after the priming predata: block 0 in set 0 played first, no tick
// of it sent, output on, first block's command, not over, and the pre-fault
// block looping until the operator releases the run.
void glq_start_state();
