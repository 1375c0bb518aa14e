// Two-sided normal forms by a basis whose leading words a WordTable holds
// (word j the leading word of element j), through a reduction heap; and the
// reduction of a basis' tails by the basis itself.
#pragma once

#include "NCAlgebras/NCReduction.hpp"
#include "NCAlgebras/Polynomial.hpp"
#include "NCAlgebras/WordTable.hpp"
#include "platform/computations/FreeAlgebra.hpp"

struct NormalFormCounts
{
  long steps = 0;  // lead terms taken from the heap
  long terms = 0;  // terms added to the heap
};

// A new polynomial: f with every term whose word contains a live stored word
// reduced away.  The elements need not be monic.  Clears the heap first.
Poly *twoSidedNormalForm(const FreeAlgebra &A, const WordTable &table, const ConstPolyList &basis,
                         PolynomialHeap &heap, const Poly &f, NormalFormCounts &counts);

// Whether a term behind f's leading term has a word in which a live stored
// word occurs.
bool hasReducibleTail(const FreeAlgebra &A, const WordTable &table, const Poly &f);

// Every live element with a reducible tail becomes its leading term plus the
// normal form of its tail, a new polynomial in its place (the old one is
// left as it was: it may have been handed out).  When the basis is a
// Groebner basis and no live leading word lies in another, the result is the
// reduced basis.  Polls the host's interrupt between elements; false when it
// stopped there (calling it again goes on).
bool reduceTails(const FreeAlgebra &A, const WordTable &table, ConstPolyList &basis,
                 PolynomialHeap &heap);
