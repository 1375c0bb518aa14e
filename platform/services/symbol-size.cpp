#include "platform/services/symbol-size.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>

namespace {

struct Query
{
  uintptr_t address;
  const char *name;
  size_t size = 0;
  bool found = false;
};

uint32_t gnu_hash(const char *name)
{
  uint32_t h = 5381;
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c != 0; c++)
    h = h * 33 + *c;
  return h;
}

// The symbol `name` at `address`, through the object's GNU hash table (the
// only kind the toolchain writes by default); null when the object has none.
// Several versions of one name may share the chain: the address decides.
const ElfW(Sym) *lookup(const struct dl_phdr_info *info, const ElfW(Dyn) *dynamic,
                        const char *name, uintptr_t address)
{
  // The loader relocates these entries to addresses, except in the vDSO.
  auto at = [info](ElfW(Addr) p) { return p < info->dlpi_addr ? p + info->dlpi_addr : p; };
  const uint32_t *table = nullptr;
  const ElfW(Sym) *symbols = nullptr;
  const char *strings = nullptr;
  for (const ElfW(Dyn) *d = dynamic; d->d_tag != DT_NULL; d++)
    {
      if (d->d_tag == DT_GNU_HASH) table = reinterpret_cast<const uint32_t *>(at(d->d_un.d_ptr));
      if (d->d_tag == DT_SYMTAB) symbols = reinterpret_cast<const ElfW(Sym) *>(at(d->d_un.d_ptr));
      if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char *>(at(d->d_un.d_ptr));
    }
  if (table == nullptr || symbols == nullptr || strings == nullptr) return nullptr;
  const uint32_t nbuckets = table[0], symoffset = table[1], bloom_size = table[2];
  if (nbuckets == 0) return nullptr;
  const auto *bloom = reinterpret_cast<const ElfW(Addr) *>(table + 4);
  const uint32_t *buckets = reinterpret_cast<const uint32_t *>(bloom + bloom_size);
  const uint32_t *chain = buckets + nbuckets;
  const uint32_t h = gnu_hash(name);
  for (uint32_t i = buckets[h % nbuckets]; i >= symoffset; i++)
    {
      const uint32_t h2 = chain[i - symoffset];
      const ElfW(Sym) &sym = symbols[i];
      if ((h | 1) == (h2 | 1) && sym.st_shndx != SHN_UNDEF &&
          info->dlpi_addr + sym.st_value == address && std::strcmp(strings + sym.st_name, name) == 0)
        return &sym;
      if ((h2 & 1) != 0) break;  // the end of the bucket's chain
    }
  return nullptr;
}

int visit(struct dl_phdr_info *info, size_t, void *data)
{
  auto *q = static_cast<Query *>(data);
  const ElfW(Dyn) *dynamic = nullptr;
  bool holds = false;
  for (int k = 0; k < info->dlpi_phnum; k++)
    {
      const ElfW(Phdr) &ph = info->dlpi_phdr[k];
      const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
      if (ph.p_type == PT_LOAD && q->address >= start && q->address < start + ph.p_memsz)
        holds = true;
      if (ph.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn) *>(start);
    }
  if (!holds) return 0;
  const ElfW(Sym) *sym = dynamic != nullptr ? lookup(info, dynamic, q->name, q->address) : nullptr;
  if (sym != nullptr)
    {
      q->size = sym->st_size;
      q->found = true;
    }
  return 1;
}

}  // namespace

size_t loaded_symbol_size(const void *address, const char *name)
{
  Query q{reinterpret_cast<uintptr_t>(address), name};
  dl_iterate_phdr(visit, &q);
  if (q.found) return q.size;
  // No GNU hash table, or the symbol not found there: the loader's search.
  Dl_info info;
  ElfW(Sym) *sym = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void **>(&sym), RTLD_DL_SYMENT) == 0 ||
      sym == nullptr || info.dli_saddr != address || info.dli_sname == nullptr ||
      std::strcmp(info.dli_sname, name) != 0)
    return 0;
  return sym->st_size;
}
