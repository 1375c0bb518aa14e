// Stand-in for the frame-based resolution factory (algorithms 4 and 5).
#pragma once

class Matrix;
class ResolutionComputation;

// Null after an ERROR: the frame-based resolution is not part of this build.
ResolutionComputation *createF4Res(const Matrix *m, int maxLevel, int strategy, int numThreads,
                                   bool parallelizeByDegree);
