/*
 * Exercises the life cycle of engine objects under the Boehm collector: finalisation once
 * unreachable, explicit delete, storage the collector does not own, and hash values. Counters
 * bumped in destructors make finalisation observable, while the tests trigger collections and run
 * pending finalisers by hand.
 */
#include <gtest/gtest.h>

#include <gc.h>

#include "newdelete.hpp"

namespace {
int destroyed = 0;

struct Tracked : public MutableEngineObject
{
  ~Tracked() override { destroyed++; }
};

// Counts its own destruction only: garbage of earlier tests may be finalised
// meanwhile.
struct Counted : public MutableEngineObject
{
  explicit Counted(int &count) : count(count) {}
  ~Counted() override { count++; }
  int &count;
};

bool has_finalizer(void *obj)
{
  GC_finalization_proc old_fn = nullptr;
  void *old_cd = nullptr;
  void *base = GC_base(obj);
  // Null means the address is not in the collector's heap, so no finaliser can be attached.
  if (base == nullptr) return false;
  // Re-register with nothing to read the current finaliser, then restore it.
  GC_register_finalizer_ignore_self(base, nullptr, nullptr, &old_fn, &old_cd);
  if (old_fn != nullptr) GC_register_finalizer_ignore_self(base, old_fn, old_cd, nullptr, nullptr);
  return old_fn != nullptr;
}

// Kept out of line so that leftover pointers are less likely to stay in the caller's frame, which
// the collector scans conservatively.
__attribute__((noinline)) void make_garbage(int n)
{
  for (int i = 0; i < n; i++) new Tracked;
}
}  // namespace

TEST(CollectedObjects, UnreachableObjectsAreFinalised)
{
  destroyed = 0;
  make_garbage(100);
  // Stale stack words can keep objects alive, so up to ten rounds run and one finalised object is
  // enough.
  for (int i = 0; i < 10 && destroyed == 0; i++)
    {
      GC_gcollect();
      GC_invoke_finalizers();
    }
  EXPECT_GT(destroyed, 0);
}

TEST(CollectedObjects, ExplicitDeleteUnregistersFinaliser)
{
  int destroyed_here = 0;
  Counted *t = new Counted(destroyed_here);
  void *base = GC_base(t);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(has_finalizer(t));
  delete t;
  EXPECT_EQ(destroyed_here, 1);
  EXPECT_FALSE(has_finalizer(base));
  // A finaliser that survived the delete would raise the count to 2 here.
  GC_gcollect();
  GC_invoke_finalizers();
  EXPECT_EQ(destroyed_here, 1);
}

TEST(CollectedObjects, ObjectOutsideCollectedMemory)
{
  int destroyed_here = 0;
  // With a counter of 5, the object must hash to 5 and leave the counter at 6.
  int32_t before = MutableEngineObject::mNextMutableHashValue;
  {
    Counted local(destroyed_here);
    EXPECT_EQ(GC_base(&local), nullptr);
    EXPECT_EQ(local.hash(), before);
  }
  EXPECT_EQ(destroyed_here, 1);
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, before + 1);
}

namespace {
struct Hashed : public EngineObject
{
  uint32_t value;
  explicit Hashed(uint32_t v) : value(v) {}
  uint32_t computeHashValue() const override { return value; }
};
}  // namespace

TEST(CollectedObjects, ImmutableHashZeroBecomesOne)
{
  EXPECT_EQ(Hashed(0).hash(), 1u);
  EXPECT_EQ(Hashed(77).hash(), 77u);
}
