/*
 * Lets lists be walked by next: begin is the list itself, end the null link after the last term.
 */
#include "rings/ringelem.hpp"

Nterm *begin(Nterm *f) { return f; }
Nterm *end(Nterm *) { return nullptr; }
const Nterm *begin(const Nterm *f) { return f; }
const Nterm *end(const Nterm *) { return nullptr; }
vecterm *begin(vecterm *v) { return v; }
vecterm *end(vecterm *) { return nullptr; }
const vecterm *begin(const vecterm *v) { return v; }
const vecterm *end(const vecterm *) { return nullptr; }
