// Start-up steps 4 and 5: the polynomial ring without variables and the
// rational field.  Each ring family adds its call here once it exists.
#include "interface/aring.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"

void engine_startup_rings()
{
  // The engine's integers come first: the polynomial ring without variables
  // has them as coefficients.
  initializeIntegerRing();
  PolyRing::get_trivial_poly_ring();
  initializeRationalRing();
}
