// Stand-in for the resolution factory over free algebras and their quotients.
#pragma once

class Matrix;
class ResolutionComputation;

// Null after an ERROR: resolutions over free algebras are not part of this
// build.
ResolutionComputation *createNCRes(const Matrix *m, int maxLevel, int strategy);
