// Merging and sorting singly linked lists, as the resolutions order their
// pairs and term lists.  `link` names the member that chains the list.
#pragma once

// Merges two sorted lists: while both have entries, first(f, g) true takes
// the head f of the first list, false the head g of the second.
template <typename T, typename First>
T *merge_linked_lists(T *f, T *g, T *T::*link, First first)
{
  if (g == nullptr) return f;
  if (f == nullptr) return g;
  T *result;
  T **tail = &result;
  while (f != nullptr && g != nullptr)
    {
      if (first(f, g))
        {
          *tail = f;
          tail = &(f->*link);
          f = f->*link;
        }
      else
        {
          *tail = g;
          tail = &(g->*link);
          g = g->*link;
        }
    }
  *tail = (f != nullptr ? f : g);
  return result;
}

// Merge sort: the list is dealt alternately into two (each entry pushed at
// the front of its half), both halves are sorted the same way and then
// joined by join(a, b), which returns the joined list and may combine equal
// entries.  Lists of fewer than two entries stay as they are.
template <typename T, typename Join>
void sort_linked_list(T *&p, T *T::*link, Join join)
{
  if (p == nullptr || p->*link == nullptr) return;
  T *p1 = nullptr;
  T *p2 = nullptr;
  while (p != nullptr)
    {
      T *t = p;
      p = p->*link;
      t->*link = p1;
      p1 = t;
      if (p == nullptr) break;
      t = p;
      p = p->*link;
      t->*link = p2;
      p2 = t;
    }
  sort_linked_list(p1, link, join);
  sort_linked_list(p2, link, join);
  p = join(p1, p2);
}
