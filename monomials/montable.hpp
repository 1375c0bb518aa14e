// MonomialTable: which stored monomials of a module component divide a
// given dense exponent vector.
//
// Entries are kept per component (components numbered from 1; slot 0 of the
// head vector is never used) in insertion order, each with an int value.
// The table keeps the caller's exponent vector, not a copy: it must stay
// reachable and unchanged while the table lives.
//
// Each entry carries a divisibility mask: walking the variables from n-1
// down to 0, variable n-1-k sets bit (k mod 32) when its exponent is
// positive.  A stored monomial can divide a vector only if its mask has no
// bit outside the vector's mask; that test precedes every exponent scan.
//
// Lookups remember the last match (tried first by find_divisor and by
// find_divisors with max 1), so even lookups change the table: one thread
// at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "newdelete.hpp"
#include "platform/text/stash.hpp"

typedef int *exponents_t;
typedef const int *const_exponents;

class MonomialTable : public our_new_delete
{
 public:
  struct mon_term
  {
    mon_term *_next;
    mon_term *_prev;
    exponents_t _lead;  // the caller's exponent vector; null in a list head
    uint64_t _mask;
    int32_t _val;  // -1 in a list head
  };

  static MonomialTable *make(int nvars);
  ~MonomialTable();

  // Appends an entry at the end of the component's list.
  void insert(exponents_t exp, int comp, int id);

  // The value of an entry of comp dividing exp, or -1.
  int find_divisor(const_exponents exp, int comp);
  // The entries of comp dividing exp, in list order, at most max of them
  // (a negative max: no bound), appended to result unless it is null.
  int find_divisors(int max, const_exponents exp, int comp,
                    gc_vector<mon_term *> *result = nullptr);
  // The first entry of comp equal to exp, or null.
  mon_term *find_exact(const_exponents exp, int comp) const;

  int n_vars() const { return _nvars; }
  int count() const { return _count; }
  // Number of list heads, slot 0 included.
  int n_components() const { return static_cast<int>(_head.size()); }
  // The list head of comp (entries from head->_next until head), or null.
  mon_term *first_in_component(int comp) const
  {
    return (comp > 0 && comp < n_components()) ? _head[comp] : nullptr;
  }

  void show(FILE *fil) const;

  mon_term *make_list_head();
  static void remove(mon_term *t);
  static void insert_before(mon_term *t, mon_term *before);
  static void move_up(mon_term *t, mon_term *head);

  // The minimal elements of the list, one per equal monomial of a
  // component (the earliest), in a new table carrying values[i]; the indices
  // of the others go to rejected, in the order met.
  static MonomialTable *make_minimal(int nvars, const gc_vector<exponents_t> &exps,
                                     const std::vector<int> &comps, const std::vector<int> &vals,
                                     std::vector<int> &rejects);
  // Appends to result the indices of the minimal elements in sorted order
  // (exponents lexicographic from variable 0, then components); with
  // keep_duplicates the later equal ones follow their first.
  static void minimalize(int nvars, const gc_vector<exponents_t> &exps,
                         const std::vector<int> &comps, bool keep_duplicates,
                         std::vector<int> &result);

  // Divisibility mask of an exponent vector of nvars entries.
  static uint64_t mask_of(int nvars, const_exponents exp)
  {
    uint64_t m = 0;
    for (int k = 0; k < nvars; k++)
      if (exp[nvars - 1 - k] > 0) m |= static_cast<uint64_t>(1) << (k & 31);
    return m;
  }

 private:
  MonomialTable() = default;
  bool divides(const mon_term *t, uint64_t expmask, const_exponents exp) const
  {
    if ((~expmask & t->_mask) != 0) return false;
    for (int i = 0; i < _nvars; i++)
      if (t->_lead[i] > exp[i]) return false;
    return true;
  }

  stash *_mon_term_stash;
  int _nvars;
  int _count;
  gc_vector<mon_term *> _head;
  mon_term *_last_match;
  int _last_match_comp;
};
