// Start-up steps 4 and 5: the polynomial ring without variables and the
// rational field.  Each ring family adds its call here once it exists.
void engine_startup_rings()
{
  // PolyRing::get_trivial_poly_ring();
  // initializeRationalRing();
}
