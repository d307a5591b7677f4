// The row computation on several columns at once, on the widest vector
// instructions the processor has (chosen at run time). Every lane does the
// plain loop's operations in the plain loop's order, without fused
// multiply-add, and leaves at the same iteration, so the colours are the
// plain loop's bit for bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/renderer.h"

namespace spw {

// Whether the vector kernel for the real beats the plain loop on this
// processor; where not, pictures are computed by the plain loop. Both reals
// need a vector unit (SSSE3 or later).
template <PictureReal R>
bool vectorRowsAvailable();

// computeRow on vector lanes: the same colours and the same iteration count.
uint64_t computeRowVector(const RowKernel<double>& kernel, double cy, const double* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop = nullptr);
// The 48-bit lanes round every result as Real48 does and leave the rare
// results Real48 rounds the slow way to Real48 itself.
uint64_t computeRowVector(const RowKernel<Real48>& kernel, Real48 cy, const Real48* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop = nullptr);

// Both for a band of rows: the lanes take the next row's points while a
// point of an earlier row still runs. The same colours and iterations.
uint64_t computeRowsVector(const RowKernel<double>& kernel, const RowBand<double>& band,
                           const std::atomic<bool>* stop = nullptr);
uint64_t computeRowsVector(const RowKernel<Real48>& kernel, const RowBand<Real48>& band,
                           const std::atomic<bool>* stop = nullptr);

// For tests and benchmarks: the instruction sets the kernel is built for
// that this processor runs (best first), their names, and a restriction of
// the kernel to one of them (0 lifts it). The restriction holds for the
// whole process; set it only while no picture is computed.
std::vector<int64_t> vectorRowsTargets();
const char* vectorTargetName(int64_t target);
void restrictVectorRows(int64_t target);
// The instruction set the kernel runs on now.
int64_t vectorRowsTarget();

// For tests: the 48-bit lanes' arithmetic on arrays of 48-bit values held
// as doubles (count a multiple of 8), on the instruction set the kernel runs
// on now. slow[i] is set where the lanes leave the result to Real48, or
// where it lies beyond the range the kernel keeps its values in; elsewhere
// result[i] must be Real48's. MulExact is only for products a double holds
// exactly, SubSquares (x - y) for x, y >= 0, SubConstant (x - y) for
// |x| < 2^12 |y| or y = 0, as the kernel uses them.
enum class LaneOp48 { Mul, Add, Sub, MulExact, SubSquares, SubConstant };
void laneArithmetic48(LaneOp48 op, const double* x, const double* y, double* result, uint8_t* slow,
                      size_t count);
// Whether the lanes' products are fused there: then no product in the range
// is ever left to Real48.
bool laneProductsFused();

}  // namespace spw
