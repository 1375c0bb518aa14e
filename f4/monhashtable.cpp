/*
 * Instantiates the monomial table once for each of three monomial policies.
 */
#include "f4/monhashtable.hpp"

template class MonomialHashTable<MonomialInfo>;
template class MonomialHashTable<MonomialsWithComponent>;
template class MonomialHashTable<MonomialsIgnoringComponent>;
