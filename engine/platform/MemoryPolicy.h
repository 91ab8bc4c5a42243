#pragma once

namespace quorvane {

// Makes blocks of 128 KiB and more (the buffers that files are read through) come from and go back
// to the system on their own. Left alone, glibc raises that threshold the first time such a block
// is freed, and every later buffer of every reading thread then stays in the heap after use: a
// few megabytes held for the rest of the run. Call once at the start of a program.
void ReturnLargeBlocksToSystem();

} // namespace quorvane
