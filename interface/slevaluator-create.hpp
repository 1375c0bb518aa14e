// The evaluator creators behind the mutable-matrix slots createSLEvaluator
// and createCompiledSLEvaluator of dense matrices over the exact
// coefficient rings (defined in interface/aring-slevaluator.cpp): a new
// XqSLEvaluator handle, or null with the message recorded.
#pragma once

#include "interface/xq-types.hpp"
#include "matrices/dmat.hpp"

class MutableEngineObject;
class XqSLProgram;
template <typename T>
class MutableMat;

template <typename RT>
MutableEngineObject *createSLEvaluator(const MutableMat<DMat<RT>> &C, XqSLProgram *P,
                                       Xq_arrayint_const constPositions,
                                       Xq_arrayint_const varPositions);
template <typename RT>
MutableEngineObject *createCompiledSLEvaluator(const MutableMat<DMat<RT>> &M, Xq_string_const path,
                                               int nInputs, int nOutputs);
