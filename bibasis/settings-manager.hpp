// Process-wide settings of the Boolean involutive computation: the monomial
// order of the next computation.  The number of variables is passed on to
// the monomials (Monom::SetDimIndepend).  Unlocked: one computation at a time.
#pragma once

#include "bibasis/monom.hpp"

namespace BIBasis {

class SettingsManager
{
 public:
  SettingsManager();
  ~SettingsManager() {}
  SettingsManager(const SettingsManager &) = delete;
  SettingsManager &operator=(const SettingsManager &) = delete;

  void SetMonomialOrder(Monom::Order order);
  void SetNumberOfVariables(short number);
  Monom::Order GetMonomialOrder() const { return MonomOrder; }

 private:
  Monom::Order MonomOrder;
};

// The singleton, built on first use.
SettingsManager &GetSettingsManager();

}  // namespace BIBasis
