// The check that a computation an error stopped midway stays failed.
#pragma once

#include <string>

class Computation;

namespace xqtest {

// Starts c three times, the pending error cleared before each: every start
// throws nothing and ends with status 2, the first with a message starting
// with `prefix`, the later ones with the same message.  `what` names the
// case in failures.
void expect_stays_failed(Computation *c, const std::string &prefix, const std::string &what);

}  // namespace xqtest
