/*
 * Keeps the chosen order in one shared object, degree-reverse-lexicographic until set, while the
 * variable count goes straight to Monom's static field.
 */
#include "bibasis/settings-manager.hpp"

namespace BIBasis {

SettingsManager::SettingsManager() : MonomOrder(Monom::DegRevLex) {}

void SettingsManager::SetMonomialOrder(Monom::Order order) { MonomOrder = order; }

void SettingsManager::SetNumberOfVariables(short number) { Monom::SetDimIndepend(number); }

SettingsManager &GetSettingsManager()
{
  static SettingsManager manager;
  return manager;
}

}  // namespace BIBasis
