// The double row computation on several columns at once, on the widest
// vector instructions the processor has (chosen at run time). Every lane does
// the plain loop's operations in the plain loop's order, without fused
// multiply-add, and leaves at the same iteration, so the colours are the
// plain loop's bit for bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/renderer.h"

namespace spw {

// Whether the processor has vector instructions for the kernel; without
// them a picture is computed by the plain loop.
bool vectorRowsAvailable();

// computeRow for double: the same colours and the same iteration count.
uint64_t computeRowVector(const RowKernel<double>& kernel, double cy, const double* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop = nullptr);

// For tests and benchmarks: the instruction sets the kernel is built for
// that this processor runs (best first), their names, and a restriction of
// the kernel to one of them (0 lifts it). The restriction holds for the
// whole process; set it only while no picture is computed.
std::vector<int64_t> vectorRowsTargets();
const char* vectorTargetName(int64_t target);
void restrictVectorRows(int64_t target);
// The instruction set the kernel runs on now.
int64_t vectorRowsTarget();

}  // namespace spw
