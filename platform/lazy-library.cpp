/*
 * Loads a shared library on the first symbol request and looks names up in it; failures surface
 * there as engine_error, while isLoaded never triggers a load.
 */
#include "platform/lazy-library.hpp"

#include <dlfcn.h>

#include "exceptions.hpp"

std::string engine_library_directory()
{
  Dl_info info;
  if (dladdr(reinterpret_cast<void *>(&engine_library_directory), &info) == 0 ||
      info.dli_fname == nullptr)
    return "";
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void LazyLibrary::open()
{
  std::string path = mName;
  if (mKind == Kind::Module) path = engine_library_directory() + mName;
  // Local binding: the library's symbols stay out of the host's namespace.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    {
      const char *why = dlerror();
      mError = std::string("cannot load ") + mName + (why != nullptr ? std::string(": ") + why : "");
      return;
    }
  mHandle = handle;
  if (mOnLoad != nullptr) mOnLoad(handle);
  // Set last, so a thread that reads true in isLoaded also sees the handle and what mOnLoad did.
  mLoaded.store(true, std::memory_order_release);
}

void *LazyLibrary::symbol(const char *symbol)
{
  // A failed open() still uses up mOnce, so later calls throw the same mError without trying to
  // load again.
  std::call_once(mOnce, [this] { open(); });
  if (mHandle == nullptr) throw exc::engine_error(mError);
  void *address = dlsym(mHandle, symbol);
  if (address == nullptr)
    throw exc::engine_error(std::string("cannot find ") + symbol + " in " + mName);
  return address;
}

bool LazyLibrary::isLoaded() const { return mLoaded.load(std::memory_order_acquire); }
