#include "platform/services/lazy-library.hpp"

#include <dlfcn.h>
#include <gc.h>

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

namespace {

// The collector scans the data of every loaded library, so a library is
// opened with collections held off until the loader is done with it.
void *open_library(const std::string &path)
{
  return GC_dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::string loader_error()
{
  const char *why = dlerror();
  return why != nullptr ? why : "unknown error";
}

}  // namespace

void LazyLibrary::open()
{
  // Local binding: the library's symbols stay out of the host's namespace.
  void *handle = nullptr;
  std::string why;
  if (mKind == Kind::System)
    {
      handle = open_library(mName);
      if (handle == nullptr) why = loader_error();
    }
  else
    {
      // Beside the engine library; else wherever the loader's search path
      // finds it (the engine's run path, LD_LIBRARY_PATH).  A failure names
      // the first place.
      handle = open_library(engine_library_directory() + mName);
      if (handle == nullptr)
        {
          why = loader_error();
          handle = open_library(mName);
        }
    }
  if (handle == nullptr)
    {
      mError = std::string("cannot load ") + mName + ": " + why;
      return;
    }
  mHandle = handle;
  if (mOnLoad != nullptr) mOnLoad(handle);
  mLoaded.store(true, std::memory_order_release);
}

void *LazyLibrary::symbol(const char *symbol)
{
  std::call_once(mOnce, [this] { open(); });
  if (mHandle == nullptr) throw exc::engine_error(mError);
  void *address = dlsym(mHandle, symbol);
  if (address == nullptr)
    throw exc::engine_error(std::string("cannot find ") + symbol + " in " + mName);
  return address;
}

bool LazyLibrary::isLoaded() const { return mLoaded.load(std::memory_order_acquire); }
