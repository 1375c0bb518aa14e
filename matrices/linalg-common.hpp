// Shared pieces of the mutable-matrix arithmetic and linear algebra: the
// refusal of an operation, the texts of the operand errors, and a holder
// that gives up a result matrix unless it is handed out.
#pragma once

#include <string>

#include "exceptions.hpp"

namespace linalg {

// "'name' not implemented for this kind of matrix over this ring"
[[noreturn]] inline void refuse(const char *name)
{
  throw exc::engine_error(std::string("'") + name +
                          "' not implemented for this kind of matrix over this ring");
}

[[noreturn]] inline void fail(const char *message) { throw exc::engine_error(message); }

// Owns a new matrix until release(); a result that is not handed out (no
// solution, singular matrix, an exception on the way) is destroyed.
template <typename M>
class ResultHolder
{
 public:
  explicit ResultHolder(M *m) : mMatrix(m) {}
  ~ResultHolder() { delete mMatrix; }
  ResultHolder(const ResultHolder &) = delete;
  ResultHolder &operator=(const ResultHolder &) = delete;

  M *operator->() const { return mMatrix; }
  M *get() const { return mMatrix; }
  M *release()
  {
    M *m = mMatrix;
    mMatrix = nullptr;
    return m;
  }

 private:
  M *mMatrix;
};

}  // namespace linalg
