// Libraries the engine opens the first time it needs them.
//
// Most processes never call the BLAS, LAPACK, GLPK, Frobby or normaliz, yet
// linking them makes the dynamic loader map and relocate some twenty
// libraries at every start (and the threaded BLAS start its workers).  The
// engine links none of them: the few functions it calls are forwarders
// (lazy-blas.cpp, lazy-glpk.cpp) or live in private modules beside the
// engine library (modules/*.cpp) that are opened on first use.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

class LazyLibrary
{
 public:
  enum class Kind
  {
    System,  // found by the loader's search path, by soname
    Module   // one of the engine's own modules, next to the engine library
  };

  // `name` must outlive the object (a literal).  `onLoad`, if given, runs
  // once right after the library is opened, with its handle.
  LazyLibrary(const char *name, Kind kind, void (*onLoad)(void *handle) = nullptr)
      : mName(name), mKind(kind), mOnLoad(onLoad)
  {
  }
  LazyLibrary(const LazyLibrary &) = delete;
  LazyLibrary &operator=(const LazyLibrary &) = delete;

  // The address of `symbol`, opening the library first if needed.  Throws
  // exc::engine_error naming the library when it or the symbol is missing.
  void *symbol(const char *symbol);

  // Whether the library has been opened (for tests).
  bool isLoaded() const;

 private:
  void open();

  const char *mName;
  Kind mKind;
  void (*mOnLoad)(void *);
  std::once_flag mOnce;
  void *mHandle = nullptr;
  std::atomic<bool> mLoaded{false};
  std::string mError;
};

// The engine library's directory (with a trailing '/'), "" if unknown.
std::string engine_library_directory();
