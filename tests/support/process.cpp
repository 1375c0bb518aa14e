/*
 * Inspects the running test process through Linux's /proc and runs child commands through the
 * shell, collecting what they print. run_command works in a scratch directory of its own and reads
 * the results back with read_file before removing it.
 */
#include "support/process.hpp"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int thread_count()
{
  int n = 0;
  DIR *d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  // Skips "." and ".."; the remaining entries are one per thread.
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.') n++;
  closedir(d);
  return n;
}

bool mapped(const std::string &name)
{
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    {
      size_t slash = line.rfind('/');
      // Searching from the last slash ignores directory names: "libfoo" does not match
      // "/opt/libfoo/bar.so".
      if (slash != std::string::npos && line.find(name, slash) != std::string::npos) return true;
    }
  return false;
}

std::string run_this_program(const std::string &env, const std::string &filter)
{
  char exe[4096];
  ssize_t len = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (len <= 0) return "cannot read /proc/self/exe";
  // readlink writes no terminating zero, which is why one byte of exe was held back.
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

CommandRun run_command(const std::string &command, const std::string &input)
{
  char dir[] = "/tmp/xq-command-XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  std::string d = dir;
  std::ofstream(d + "/in.txt", std::ios::binary) << input;
  // The parentheses make the redirections cover the whole command, even one such as "a; b".
  std::string cmd = "cd " + d + " && (" + command + ") >out.txt 2>err.txt";
  int w = std::system(cmd.c_str());
  CommandRun r;
  r.exited = WIFEXITED(w);
  r.status = r.exited ? WEXITSTATUS(w) : -1;
  r.out = read_file(d + "/out.txt");
  r.err = read_file(d + "/err.txt");
  for (const char *f : {"/in.txt", "/out.txt", "/err.txt"}) std::remove((d + f).c_str());
  rmdir(dir);
  return r;
}
