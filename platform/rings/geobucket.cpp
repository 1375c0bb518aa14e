/*
 * Keeps a polynomial sum spread over lists of growing size, each with its largest monomial first,
 * so that a short addend is merged with a list of similar length and not with the whole sum. Equal
 * monomials in different buckets stay apart until find_lead meets them at the front of their
 * lists. The lead queries and the zero test go through find_lead, so even a question about the sum
 * can rewrite buckets.
 */
#include "platform/rings/geobucket.hpp"

#include "engine.hpp"
#include "platform/rings/polyring.hpp"

poly_geobucket::poly_geobucket(const PolyRing *R) : mRing(R), mTop(0)
{
  for (int i = 0; i < kLevels; i++)
    {
      mBucket[i] = nullptr;
      mLength[i] = 0;
    }
}

poly_geobucket::~poly_geobucket() {}

static long list_length(const Nterm *p)
{
  long n = 0;
  for (; p != nullptr; p = p->next) n++;
  return n;
}

void poly_geobucket::add(Nterm *p)
{
  if (p == nullptr) return;
  long len = list_length(p);
  int i = 0;
  while (i < kLevels - 1 && len >= heap_size[i]) i++;
  Nterm *q = p;
  len = mRing->add_lists_to(mBucket[i], q) ;
  mLength[i] = len;
  // With capacities 4, 16 and 64, bucket 0 is carried once it holds 4 terms, and bucket 1 only
  // once it holds 16. The last bucket has no limit.
  while (i < kLevels - 1 && mLength[i] >= heap_size[i])
    {
      Nterm *b = mBucket[i];
      mBucket[i] = nullptr;
      mLength[i] = 0;
      i++;
      mLength[i] = mRing->add_lists_to(mBucket[i], b);
    }
  if (i > mTop) mTop = i;
}

int poly_geobucket::find_lead()
{
  const Monoid *M = mRing->getMonoid();
  const Ring *K = mRing->getCoefficients();
  for (;;)
    {
      int best = -1;
      for (int i = 0; i <= mTop; i++)
        {
          Nterm *t = mBucket[i];
          if (t == nullptr) continue;
          if (best < 0)
            {
              best = i;
              continue;
            }
          int c = M->compare(t->monom, mBucket[best]->monom);
          if (c > 0)
            best = i;
          else if (c == 0)
            {
              // Fold the equal lead term of bucket i into the best one.
              Nterm *b = mBucket[best];
              b->coeff = K->add(b->coeff, t->coeff);
              mBucket[i] = t->next;
              mLength[i]--;
              if (K->is_zero(b->coeff))
                {
                  // The lead cancelled, and the next term of this bucket has not been compared
                  // with the buckets already passed, so the scan begins again.
                  mBucket[best] = b->next;
                  mLength[best]--;
                  best = -2;  // start over
                  break;
                }
            }
        }
      if (best != -2) return best;
    }
}

const Nterm *poly_geobucket::get_lead_term()
{
  int i = find_lead();
  return i < 0 ? nullptr : mBucket[i];
}

Nterm *poly_geobucket::remove_lead_term()
{
  int i = find_lead();
  if (i < 0) return nullptr;
  Nterm *t = mBucket[i];
  mBucket[i] = t->next;
  mLength[i]--;
  t->next = nullptr;
  return t;
}

Nterm *poly_geobucket::value()
{
  Nterm *result = nullptr;
  for (int i = 0; i <= mTop; i++)
    {
      Nterm *b = mBucket[i];
      mBucket[i] = nullptr;
      mLength[i] = 0;
      mRing->add_lists_to(result, b);
    }
  mTop = 0;
  return result;
}

bool poly_geobucket::is_zero() { return find_lead() < 0; }
