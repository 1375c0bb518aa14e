/*
 * Stores a monomial as an array of int slots on which products, quotients, comparison and hashing
 * work directly, and unpacks it to plain exponents for divisibility, degrees and text. create
 * compiles the ordering, checks the variable and degree data against it and fills the tables that
 * the later methods read, among them the guard mask of each slot. Grading uses a second monoid
 * whose variables are the degrees. Exponent arithmetic reports a result out of range through
 * safe::ov.
 */
#include "platform/rings/monoid.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "imonorder.hpp"
#include "monomials/ExponentList.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/exp-scratch.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// Guard bits of the packed slot kinds: a field that leaves its range sets
// one of them (sums) or clears one (differences taken on a guarded word).
constexpr uint32_t kSmallGuard = 0x80008000u;
// The top bit of each of four bytes, which leaves every field the range 0 to 127; the mask above
// does the same for two 16-bit fields with the range 0 to 32767.
constexpr uint32_t kTinyGuard = 0x80808080u;

// Zero means that the slot is treated as one signed 32-bit number, for which mult and divide use
// the sign test instead.
uint32_t guard_of_kind(int kind)
{
  switch (kind)
    {
      case MO_LEX_SMALL:
      case MO_GREVLEX_SMALL:
      case MO_GREVLEX_SMALL_WTS:
        return kSmallGuard;
      case MO_LEX_TINY:
      case MO_GREVLEX_TINY:
      case MO_GREVLEX_TINY_WTS:
        return kTinyGuard;
      default:
        return 0;
    }
}


// The product is formed in 64 bits, where two ints cannot overflow, and then compared with its
// 32-bit value. 65536 * 32768 is 2147483648, one more than an int holds, so it is reported.
int checked_mul(int a, int b)
{
  int64_t p = static_cast<int64_t>(a) * b;
  if (p != static_cast<int32_t>(p)) safe::ov("monomial exponent overflow: int32_t * int32_t (mult)");
  return static_cast<int>(static_cast<uint32_t>(p));
}

int checked_add(int a, int b)
{
  int r;
  if (__builtin_add_overflow(a, b, &r)) safe::ov("monomial exponent overflow: int32_t + int32_t");
  return r;
}

}  // namespace

Monoid::Monoid()
    : mNumVars(0),
      mNumSlots(0),
      mNumInvertible(0),
      mNumDegrees(0),
      mSlotsBeforeComponent(0),
      mComponentUp(false),
      mOverflowChecksNeeded(true),
      mOrdering(nullptr),
      mCompiled(nullptr),
      mDegreeRing(nullptr),
      mDegreeMonoid(nullptr)
{
}

Monoid::~Monoid() {}

// Built on first use and shared afterwards. It has no variables and no slots, and it is its own
// degree monoid, which ends the chain of degree monoids.
Monoid *Monoid::get_trivial_monoid()
{
  static Monoid *trivial = nullptr;
  if (trivial != nullptr) return trivial;
  Monoid *M = new Monoid;
  // An ordering without parts, made by hand so that no ordering hash is
  // drawn at start-up.
  MonomialOrdering *mo = static_cast<MonomialOrdering *>(getmem_clear(sizeof(MonomialOrdering)));
  mo->hash = 0;
  mo->len = 0;
  M->mOrdering = mo;
  M->mCompiled = monomialOrderMake(mo);
  M->mDegreeMonoid = M;
  trivial = M;
  return M;
}

// Every check comes before the monoid is allocated, and a failed one leaves a message and returns
// null. A null degree_ring means no grading, and degrees must then be empty. The ordering is kept
// by pointer and must outlive the monoid unchanged. degrees lists all degrees of the first
// variable, then those of the second, and so on.
Monoid *Monoid::create(const MonomialOrdering *mo, const std::vector<std::string> &names,
                       const PolynomialRing *degree_ring, const std::vector<int> &degrees,
                       const std::vector<int> &heft)
{
  if (mo == nullptr)
    {
      ERROR("monoid: expected a monomial ordering");
      return nullptr;
    }
  const MonomialOrder *compiled = monomialOrderMake(mo);
  int nvars = compiled->variable_count;
  if (static_cast<int>(names.size()) != nvars)
    {
      ERROR("monoid: expected %d variable names, got %d", nvars, static_cast<int>(names.size()));
      return nullptr;
    }
  if (degree_ring == nullptr) degree_ring = PolyRing::get_trivial_poly_ring();
  const Monoid *DM = degree_ring->getMonoid();
  int ndegrees = DM->n_vars();
  if (static_cast<long>(degrees.size()) != static_cast<long>(nvars) * ndegrees)
    {
      ERROR("monoid: expected %d degree entries (%d per variable), got %d", nvars * ndegrees,
            ndegrees, static_cast<int>(degrees.size()));
      return nullptr;
    }
  if (static_cast<int>(heft.size()) > ndegrees)
    {
      ERROR("monoid: heft vector has %d entries, more than the %d degrees",
            static_cast<int>(heft.size()), ndegrees);
      return nullptr;
    }

  Monoid *M = new Monoid;
  M->mNumVars = nvars;
  M->mOrdering = mo;
  M->mCompiled = compiled;
  M->mNumSlots = compiled->slot_count;
  M->mSlotsBeforeComponent = compiled->slots_before_component;
  M->mComponentUp = compiled->component_ascending != 0;
  M->mVarNames = names;
  M->mDegreeRing = degree_ring;
  M->mDegreeMonoid = DM;
  M->mNumDegrees = ndegrees;
  M->mDegrees = degrees;
  M->mHeft = heft;
  // A short heft vector is filled up with zeros, so degrees without a weight do not count in the
  // primary degree.
  M->mHeft.resize(static_cast<size_t>(ndegrees), 0);
  M->mLaurent = ::laurentVariables(compiled);
  M->mNumInvertible = static_cast<int>(std::count(M->mLaurent.begin(), M->mLaurent.end(), true));
  M->mNonTermOrderVars = monomialOrderNonTermOrderVariables(compiled);

  M->mGuardMask.assign(static_cast<size_t>(M->mNumSlots), 0);
  int slots = 0;
  for (int b = 0; b < compiled->block_count; b++)
    {
      const mo_block &blk = compiled->block_records[b];
      uint32_t g = guard_of_kind(blk.kind);
      for (int s = 0; s < blk.slot_count; s++)
        M->mGuardMask[static_cast<size_t>(blk.first_slot + s)] = g;
      slots += blk.slot_count;
      // The slot counts are running totals: blocks of 1 and 2 slots store 1 and 3, which n_slots
      // looks up.
      M->mSlotsOfParts.push_back(slots);
    }
  // This has to come last, since it reads the variable count, the degrees, the padded heft and the
  // degree monoid set above.
  M->set_degrees();
  return M;
}

// Stores each variable's degree twice: encoded as a monomial of the degree monoid, and as one
// number, the dot product with the heft. Heft (2, 1) and degree (1, 3) give 2 * 1 + 1 * 3 = 5.
void Monoid::set_degrees()
{
  const Monoid *DM = mDegreeMonoid;
  mDegreeOfVar.clear();
  mPrimaryDegreeOfVar.assign(static_cast<size_t>(mNumVars), 0);
  for (int v = 0; v < mNumVars; v++)
    {
      int *d = DM->make_one();
      const int *e = mDegrees.data() + static_cast<size_t>(v) * mNumDegrees;
      DM->from_expvector(e, d);
      mDegreeOfVar.push_back(d);
      long p = 0;
      for (int j = 0; j < mNumDegrees; j++) p += static_cast<long>(mHeft[j]) * e[j];
      mPrimaryDegreeOfVar[v] = static_cast<int>(p);
    }
}

bool Monoid::primary_degrees_of_vars_positive() const
{
  for (int v = 0; v < mNumVars; v++)
    if (mPrimaryDegreeOfVar[v] <= 0) return false;
  return true;
}

// Turns a number of ordering blocks into the number of leading slots they fill. With totals 1 and
// 3, n_slots(2) is 3; a larger nparts gives all slots, and zero or less gives none.
int Monoid::n_slots(int nparts) const
{
  if (nparts <= 0) return 0;
  if (nparts > static_cast<int>(mSlotsOfParts.size())) return mNumSlots;
  return mSlotsOfParts[static_cast<size_t>(nparts - 1)];
}

// ---- monomials ----------------------------------------------------------------

monomial Monoid::make_one() const
{
  if (mNumSlots == 0) return static_cast<int *>(getmem_atomic_clear(sizeof(int)));
  return static_cast<int *>(getmem_atomic_clear(sizeof(int) * static_cast<size_t>(mNumSlots)));
}

monomial Monoid::make_new(const_monomial m) const
{
  monomial r = make_one();
  copy(m, r);
  return r;
}

void Monoid::remove(monomial m) const { freemem(m); }

void Monoid::one(monomial m) const
{
  if (mNumSlots > 0) std::memset(m, 0, sizeof(int) * static_cast<size_t>(mNumSlots));
}

bool Monoid::is_one(const_monomial m) const
{
  for (int i = 0; i < mNumSlots; i++)
    if (m[i] != 0) return false;
  return true;
}

void Monoid::copy(const_monomial src, monomial dst) const
{
  if (mNumSlots > 0 && src != dst)
    std::memmove(dst, src, sizeof(int) * static_cast<size_t>(mNumSlots));
}

bool Monoid::is_equal(const_monomial a, const_monomial b) const
{
  for (int i = 0; i < mNumSlots; i++)
    if (a[i] != b[i]) return false;
  return true;
}

// Adding slots adds all packed fields at once. Fields are at most 127 or 32767 on entry, so a sum
// cannot carry into its neighbour but sets its own guard bit: 100 + 100 = 200 has bit 7 set. For
// plain slots, overflow shows when both operands differ in sign from the sum. The flags are
// gathered in bad and tested once after the loop. result may be a or b, as both are read before
// the write.
void Monoid::mult(const_monomial a, const_monomial b, monomial result) const
{
  uint32_t bad = 0;
  for (int i = 0; i < mNumSlots; i++)
    {
      uint32_t x = static_cast<uint32_t>(a[i]);
      uint32_t y = static_cast<uint32_t>(b[i]);
      uint32_t r = x + y;
      bad |= (((x ^ r) & (y ^ r)) & 0x80000000u) | (r & mGuardMask[static_cast<size_t>(i)]);
      result[i] = static_cast<int>(r);
    }
  if (bad != 0) safe::ov("monomial exponent overflow: int32_t + int32_t");
}

void Monoid::divide(const_monomial a, const_monomial b, monomial result) const
{
  uint32_t bad = 0;
  for (int i = 0; i < mNumSlots; i++)
    {
      uint32_t g = mGuardMask[static_cast<size_t>(i)];
      uint32_t x = static_cast<uint32_t>(a[i]);
      uint32_t y = static_cast<uint32_t>(b[i]);
      uint32_t r;
      if (g == 0)
        {
          r = x - y;
          bad |= ((x ^ y) & (x ^ r)) & 0x80000000u;
        }
      else
        {
          // Setting the guard bits first keeps a borrow inside its field. In one byte, 5 - 3
          // becomes 0x85 - 0x03 = 0x82, and clearing the guard leaves 2; 3 - 5 becomes 0x83 - 0x05
          // = 0x7E, where the lost guard bit shows that the quotient would have a negative
          // exponent.
          r = (x | g) - y;
          bad |= (r & g) ^ g;
          r &= ~g;
        }
      result[i] = static_cast<int>(r);
    }
  if (bad != 0) safe::ov("monomial exponent overflow: int32_t - int32_t");
}

// The exponents are compared one variable at a time, because an ordering may store sums or weights
// in its slots. An invertible variable never prevents division, since its exponent may go
// negative.
bool Monoid::divides(const_monomial a, const_monomial b) const
{
  if (mNumVars == 0) return true;
  ExpScratch ea(mNumVars), eb(mNumVars);
  to_expvector(a, ea.data());
  to_expvector(b, eb.data());
  for (int v = 0; v < mNumVars; v++)
    if (!mLaurent[v] && ea[v] > eb[v]) return false;
  return true;
}

// Takes the larger exponent of each variable and encodes the result anew, as the slots of an lcm
// cannot in general be had from the slots of a and b. Both inputs are unpacked before the write,
// so result may be either of them.
void Monoid::lcm(const_monomial a, const_monomial b, monomial result) const
{
  if (mNumVars == 0) return;
  ExpScratch ea(mNumVars), eb(mNumVars);
  to_expvector(a, ea.data());
  to_expvector(b, eb.data());
  for (int v = 0; v < mNumVars; v++) ea[v] = std::max(ea[v], eb[v]);
  from_expvector(ea.data(), result);
}

void Monoid::gcd(const_monomial a, const_monomial b, monomial result) const
{
  if (mNumVars == 0) return;
  ExpScratch ea(mNumVars), eb(mNumVars);
  to_expvector(a, ea.data());
  to_expvector(b, eb.data());
  for (int v = 0; v < mNumVars; v++) ea[v] = std::min(ea[v], eb[v]);
  from_expvector(ea.data(), result);
}

// n may be negative: exponent 3 with n = -1 gives -3, which the encoding of the ordering must then
// be able to hold.
void Monoid::power(const_monomial m, int n, monomial result) const
{
  if (mNumVars == 0) return;
  ExpScratch e(mNumVars);
  to_expvector(m, e.data());
  for (int v = 0; v < mNumVars; v++) e[v] = checked_mul(e[v], n);
  from_expvector(e.data(), result);
}

// The first differing slot decides, so the encoding must place the most significant data first and
// give the larger monomial the larger slot. Valid packed words have clear guard bits, so the
// signed comparison ranks them by their highest field first.
int Monoid::compare(const_monomial a, const_monomial b) const
{
  for (int i = 0; i < mNumSlots; i++)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return 0;
}

int Monoid::compare(const_monomial a, int ca, const_monomial b, int cb) const
{
  return mCompiled->compare_with_component(a, ca, b, cb);
}

void Monoid::to_expvector(const_monomial m, exponents_t e) const
{
  if (mNumVars == 0) return;
  monomialOrderDecodeToActualExponents(mCompiled, m, e);
}

void Monoid::from_expvector(const_exponents e, monomial m) const
{
  if (mNumVars == 0) return;
  monomialOrderEncodeFromActualExponents(mCompiled, e, m);
}

void Monoid::to_varpower(const_monomial m, gc_vector<int> &vp) const
{
  // The extra entry keeps the scratch array from having length zero when there are no variables.
  ExpScratch e(mNumVars + 1);
  to_expvector(m, e.data());
  varpower::from_expvector(mNumVars, e.data(), vp);
}

void Monoid::from_varpower(const int *vp, monomial m) const
{
  ExpScratch e(mNumVars + 1);
  for (int v = 0; v < mNumVars; v++) e[v] = 0;
  int npairs = varpower::npairs(vp);
  for (int i = 0; i < npairs; i++)
    {
      int v = vp[1 + 2 * i];
      // Pairs of variable and exponent begin at index 1. A variable that occurs twice has its
      // exponents added, so the pairs (2, 3) and (2, 1) give e[2] = 4. Pairs with a variable
      // number outside the monoid are passed over.
      if (v >= 0 && v < mNumVars) e[v] = checked_add(e[v], vp[2 + 2 * i]);
    }
  from_expvector(e.data(), m);
}

// Sums exponent times degree over the variables with checked arithmetic. For degrees (1, 0) and
// (1, 1), exponents 2 and 3 give (2 + 3, 3) = (5, 3). The sum is built as plain integers and
// encoded once at the end, in the form the degree monoid uses.
void Monoid::multi_degree(const_monomial m, monomial d) const
{
  const Monoid *DM = mDegreeMonoid;
  if (mNumDegrees == 0 || mNumVars == 0)
    {
      DM->one(d);
      return;
    }
  ExpScratch e(mNumVars);
  ExpScratch deg(mNumDegrees);
  to_expvector(m, e.data());
  for (int j = 0; j < mNumDegrees; j++) deg[j] = 0;
  for (int v = 0; v < mNumVars; v++)
    {
      if (e[v] == 0) continue;
      const int *dv = mDegrees.data() + static_cast<size_t>(v) * mNumDegrees;
      for (int j = 0; j < mNumDegrees; j++) deg[j] = checked_add(deg[j], checked_mul(e[v], dv[j]));
    }
  DM->from_expvector(deg.data(), d);
}

// Uses the heft products stored by set_degrees, so the cost does not depend on the number of
// degrees.
int Monoid::primary_degree(const_monomial m) const
{
  if (mNumVars == 0) return 0;
  ExpScratch e(mNumVars);
  to_expvector(m, e.data());
  int sum = 0;
  for (int v = 0; v < mNumVars; v++)
    if (e[v] != 0) sum = checked_add(sum, checked_mul(e[v], mPrimaryDegreeOfVar[v]));
  return sum;
}

// Variables beyond the end of wts weigh zero, and surplus weights are ignored.
int Monoid::degree_weights(const_monomial m, const std::vector<int> &wts) const
{
  if (mNumVars == 0) return 0;
  ExpScratch e(mNumVars);
  to_expvector(m, e.data());
  int n = std::min(mNumVars, static_cast<int>(wts.size()));
  int sum = 0;
  for (int v = 0; v < n; v++)
    if (e[v] != 0) sum = checked_add(sum, checked_mul(e[v], wts[v]));
  return sum;
}

int Monoid::simple_degree(const_monomial m) const
{
  if (mNumVars == 0) return 0;
  ExpScratch e(mNumVars);
  to_expvector(m, e.data());
  int sum = 0;
  for (int v = 0; v < mNumVars; v++) sum = checked_add(sum, e[v]);
  return sum;
}

// n counts slots, not ordering blocks, so a block count has to go through n_slots first. With n =
// 0 the answer is true for every monomial.
bool Monoid::in_subring(int n, const_monomial m) const
{
  if (n > mNumSlots) n = mNumSlots;
  for (int i = 0; i < n; i++)
    if (m[i] != 0) return false;
  return true;
}

// Equal monomials have equal slots and so equal hashes. The arithmetic is unsigned and wraps on
// purpose, and the monomial one hashes to 0.
unsigned int Monoid::hash_monomial(const_monomial m) const
{
  unsigned int h = 0;
  for (int i = 0; i < mNumSlots; i++) h = h * 16411u + static_cast<unsigned int>(m[i]);
  return h;
}

void Monoid::exponent_bounds(const_monomial m, int &lo, int &hi) const
{
  lo = 0;
  hi = 0;
  if (mNumVars == 0) return;
  ExpScratch e(mNumVars);
  to_expvector(m, e.data());
  // Starting from the first exponent, not from zero, lets lo be positive: exponents 2, 5, 3 give
  // lo = 2 and hi = 5.
  lo = hi = e[0];
  for (int v = 1; v < mNumVars; v++)
    {
      lo = std::min(lo, e[v]);
      hi = std::max(hi, e[v]);
    }
}

// ---- text ------------------------------------------------------------------------

void Monoid::elem_text_out(buffer &o, const_monomial m, bool print_one) const
{
  int written = 0;
  if (mNumVars > 0)
    {
      ExpScratch e(mNumVars);
      to_expvector(m, e.data());
      bool needs_star = false;
      for (int v = 0; v < mNumVars; v++)
        {
          int ev = e[v];
          if (ev == 0) continue;
          const std::string &name = mVarNames[static_cast<size_t>(v)];
          bool single = name.size() == 1;
          // A star is left out only between two one-letter names. Exponents 2 and 1 of x and y
          // print as x2y, but with a name such as x_1 in place of x they print as x_1^2*y.
          if (written > 0 && (needs_star || !single)) o << '*';
          o << name;
          if (ev < 0)
            o << "^(" << ev << ")";
          else if (ev > 1)
            {
              // Invertible variables always take a caret: T^2, T^(-1).
              if (!single || mLaurent[v]) o << '^';
              o << ev;
            }
          needs_star = !single;
          written++;
        }
    }
  if (written == 0 && print_one) o << '1';
}

void Monoid::text_out(buffer &o) const
{
  o << '[';
  for (int v = 0; v < mNumVars; v++)
    {
      if (v > 0) o << ',';
      o << mVarNames[static_cast<size_t>(v)];
    }
  if (mNumDegrees > 0)
    {
      if (mNumVars > 0) o << ',';
      o << "Degrees=>{";
      for (int v = 0; v < mNumVars; v++)
        {
          if (v > 0) o << ", ";
          if (mNumDegrees > 1) o << '{';
          for (int j = 0; j < mNumDegrees; j++)
            {
              if (j > 0) o << ", ";
              o << mDegrees[static_cast<size_t>(v) * mNumDegrees + j];
            }
          if (mNumDegrees > 1) o << '}';
        }
      o << "}, Heft=>{";
      for (int j = 0; j < mNumDegrees; j++)
        {
          if (j > 0) o << ", ";
          o << mHeft[static_cast<size_t>(j)];
        }
      o << '}';
    }
  if (mNumVars > 0 && mOrdering != nullptr)
    {
      // The ordering's text on one line: "MonomialOrder => {GRevLex => {1,1}}".
      std::string mo = MonomialOrderings::toString(mOrdering);
      std::string line;
      for (size_t i = 0; i < mo.size(); i++)
        {
          if (mo[i] == '\n')
            {
              while (i + 1 < mo.size() && mo[i + 1] == ' ') i++;
              if (!line.empty() && line.back() != '{' && i + 1 < mo.size() && mo[i + 1] != '}')
                line += ' ';
              continue;
            }
          line += mo[i];
        }
      o << ", " << line;
    }
  o << ']';
}

// Gives the plain exponents of a degree monomial as a new array, with one entry for each variable
// of degree_monoid and so of length zero for the trivial monoid.
Xq_arrayint to_degree_vector(const Monoid *degree_monoid, const_monomial m)
{
  int n = degree_monoid->n_vars();
  Xq_arrayint result = Xq_makearrayint(n);
  if (n > 0) degree_monoid->to_expvector(m, result->array);
  return result;
}
