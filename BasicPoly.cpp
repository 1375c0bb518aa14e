/*
 * Measures, walks and prints one record of parallel coefficient, component and monomial sequences.
 * display steps through the packed monomial words with monomialEnd, so a malformed length word
 * ends the text form with an exception, while debug_display does its own tolerant walk and can
 * show a broken record. toString is display into a string. No ring is needed, as the caller passes
 * the variable names.
 */
#include "BasicPoly.hpp"

#include <ostream>
#include <sstream>

#include "exceptions.hpp"
#include "gb-f4/MonomialView.hpp"

void BasicPoly::clear()
{
  // swap, not clear(), so the coefficients' limbs are released
  std::vector<mpz_class>().swap(mCoefficients);
  mComponents.clear();
  mMonomials.clear();
}

// The bound is written n - p, which cannot wrap since p < n was tested first. With words [3, 0, 2,
// 1], p = 0 gives 3, p = 3 gives 4 and p = 4 throws.
size_t BasicPoly::monomialEnd(size_t p) const
{
  size_t n = mMonomials.size();
  if (p < n)
    {
      int32_t len = mMonomials[p];
      if (len >= 1 && len % 2 == 1 && static_cast<size_t>(len) <= n - p)
        return p + static_cast<size_t>(len);
    }
  throw exc::engine_error("internal error: malformed monomial in a polynomial record");
}

size_t BasicPoly::bytesUsed() const
{
  return sizeof(BasicPoly) +
         4 * (mCoefficients.size() + mComponents.size() + mMonomials.size());
}

void BasicPoly::display(std::ostream &o, const std::vector<std::string> &varnames,
                        bool print_one, bool print_plus, bool print_parens) const
{
  size_t nterms = mCoefficients.size();
  if (nterms == 0)
    {
      o << "0";
      return;
    }
  bool parens = print_parens && nterms >= 2;
  if (parens)
    {
      if (print_plus) o << "+";
      o << "(";
    }
  bool printOne = print_one || parens;
  size_t p = 0;
  for (size_t i = 0; i < nterms; ++i)
    {
      const mpz_class &c = mCoefficients[i];
      // the monomial's words are taken as the record stores them
      newf4::MonomialView m(const_cast<int32_t *>(mMonomials.data() + p));
      // Checks the length word before isOne and display read through the view. When it throws, the
      // terms already written stay in o.
      p = monomialEnd(p);
      bool isConstant = m.isOne();
      bool plusRule = (i == 0) ? (print_plus && !parens) : true;
      if (c == 1)
        {
          if (plusRule) o << "+";
          if (isConstant && printOne) o << "1";
        }
      else if (c == -1)
        {
          o << "-";
          if (isConstant && printOne) o << "1";
        }
      else
        {
          if (plusRule && sgn(c) >= 0) o << "+";
          o << c;
        }
      if (!isConstant)
        {
          // 1 and -1 have printed at most a sign for a non-constant term, so x and -x need no
          // star, unlike 3*x.
          if (c != 1 && c != -1) o << "*";
          newf4::MonomialView::display(o, varnames, m);
        }
    }
  if (parens) o << ")";
}

std::string BasicPoly::toString(const std::vector<std::string> &varnames, bool print_one,
                                bool print_plus, bool print_parens) const
{
  std::ostringstream o;
  display(o, varnames, print_one, print_plus, print_parens);
  return o.str();
}

void BasicPoly::debug_display(std::ostream &o) const
{
  o << "Poly([";
  for (size_t i = 0; i < mCoefficients.size(); ++i)
    {
      if (i > 0) o << ", ";
      o << mCoefficients[i];
    }
  o << "]" << std::endl;
  o << "  monomials[";
  size_t p = 0;
  size_t n = mMonomials.size();
  while (p < n)
    {
      // a malformed length word prints the rest as one monomial
      int32_t len = mMonomials[p];
      size_t end = (len < 1 || static_cast<size_t>(len) > n - p) ? n : p + static_cast<size_t>(len);
      o << " .";
      for (; p < end; ++p) o << " " << mMonomials[p];
    }
  o << "])" << std::endl;
}
