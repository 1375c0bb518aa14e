#include "support/process.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>

int thread_count()
{
  int n = 0;
  DIR *d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.') n++;
  closedir(d);
  return n;
}

std::string run_this_program(const std::string &env, const std::string &filter)
{
  char exe[4096];
  ssize_t len = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (len <= 0) return "cannot read /proc/self/exe";
  exe[len] = '\0';
  std::string command = env + " '" + exe + "' --gtest_filter=" + filter + " 2>&1";
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return "cannot start " + command;
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof(buf), p) != nullptr) out += buf;
  pclose(p);
  return out;
}
