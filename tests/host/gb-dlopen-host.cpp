// A host program that loads the engine with dlopen, as an interpreter
// written in C++ does: its operator new is libstdc++'s, not the collector's,
// so only memory the engine takes from the collector is scanned.  With a
// collection forced every few allocations it computes the classic Groebner
// bases of the cyclic-5 and katsura-5 fixtures and checks them.
//
//   gb-dlopen-host ENGINE DRIVER DATA_DIR [EVERY]
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

int main(int argc, char **argv)
{
  if (argc < 4)
    {
      std::fprintf(stderr, "usage: gb-dlopen-host ENGINE DRIVER DATA_DIR [EVERY]\n");
      return 2;
    }
  setenv("XQ_GC_STRESS", argc > 4 ? argv[4] : "40", 1);
  void *engine = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
  if (engine == nullptr)
    {
      std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
      return 1;
    }
  // The setting under test: blocks of the host's operator new are not the
  // collector's.
  auto gc_base = reinterpret_cast<void *(*)(void *)>(dlsym(engine, "GC_base"));
  void *probe = ::operator new(64);
  if (gc_base == nullptr || gc_base(probe) != nullptr)
    {
      std::fprintf(stderr, "operator new of the host is the collector's\n");
      return 1;
    }
  ::operator delete(probe);

  void *driver = dlopen(argv[2], RTLD_NOW);
  if (driver == nullptr)
    {
      std::fprintf(stderr, "cannot load %s: %s\n", argv[2], dlerror());
      return 1;
    }
  using Run = int (*)(const char *, const char *, char *, size_t);
  auto run = reinterpret_cast<Run>(dlsym(driver, "xq_host_gb"));
  if (run == nullptr)
    {
      std::fprintf(stderr, "no xq_host_gb in %s\n", argv[2]);
      return 1;
    }
  int failures = 0;
  for (const char *name : {"gb-cyclic5-zp", "gb-katsura5-zp"})
    {
      std::string base = std::string(argv[3]) + "/" + name;
      char msg[4096];
      if (run((base + ".txt").c_str(), (base + ".expected").c_str(), msg, sizeof(msg)) != 0)
        {
          std::fprintf(stderr, "%s: %s\n", name, msg);
          failures++;
        }
      else
        std::printf("%s: basis as expected\n", name);
    }
  return failures == 0 ? 0 : 1;
}
