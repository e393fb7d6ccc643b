// The instruction sets of this processor that the kernels built in several
// copies (the log-gamma series and the log-gamma batch: one copy per
// instruction set) ask for when they choose their copy at run time. Each is
// false on processors of other architectures.
#pragma once

bool processorHasAvx2();
bool processorHasFma();
bool processorHasAvx512f();
