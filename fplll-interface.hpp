// Floating-point LLL through fplll: not available in this build.
#pragma once

class MutableMatrix;

// Records "fplll is not available (configure Xq with fplll!)"; changes nothing.
bool fp_LLL(MutableMatrix *M, MutableMatrix *U, int strategy);
