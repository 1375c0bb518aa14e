// res --prune, through the code of examples/res: the pruned complex's Betti
// table equals the minimal Betti numbers computed without pruning, for the
// frame of algorithm 4 and the Schreyer resolution of algorithm 0's
// level-by-level mode, and --maps prints the pruned maps with those ranks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples/res-run.hpp"

namespace {

std::string write_input(const std::string &name, const std::string &text)
{
  std::string path = testing::TempDir() + "/" + name + ".txt";
  std::ofstream(path) << text;
  return path;
}

std::string run(const std::vector<std::string> &args, int &status)
{
  res_example::Options opt;
  EXPECT_TRUE(res_example::parse_options(args, opt));
  std::ostringstream out, err;
  status = res_example::run(opt, out, err);
  EXPECT_EQ(err.str(), "");
  return out.str();
}

}  // namespace

TEST(ResPruneExample, PrunedTablesAreTheMinimalOnes)
{
  const std::vector<std::string> inputs = {
      write_input("prune-rnc5", "32003\na,b,c,d,e,f\ngrevlex\na*c-b^2\na*d-b*c\na*e-b*d\na*f-b*e\n"
                                "b*d-c^2\nb*e-c*d\nb*f-c*e\nc*e-d^2\nc*f-d*e\nd*f-e^2\n"),
      write_input("prune-monomial", "32003\na,b,c,d\ngrevlex\na^2\na*b\nb^3\nb*c^2\nc^4\na*c*d\nd^3\n"),
  };
  for (const std::string &path : inputs)
    {
      SCOPED_TRACE(path);
      int status = 0;
      std::string minimal = run({"--algorithm", "1", path}, status);
      ASSERT_EQ(status, 0);
      for (const std::vector<std::string> &method :
           {std::vector<std::string>{"--algorithm", "4"}, {"--algorithm", "0", "--strategy", "8192"}})
        {
          std::vector<std::string> args = method;
          args.push_back("--prune");
          args.push_back(path);
          EXPECT_EQ(run(args, status), minimal) << method[1];
          EXPECT_EQ(status, 0);
        }
      // The maps: a header per level with the live ranks, then that many rows.
      std::string text = run({"--algorithm", "4", "--prune", "--maps", path}, status);
      ASSERT_EQ(status, 0);
      std::istringstream in(text);
      std::string line;
      std::vector<int> ranks;
      while (std::getline(in, line))
        if (line.compare(0, 4, "map ") == 0)
          {
            std::istringstream h(line.substr(line.find(':') + 1));
            int rows = 0, cols = 0;
            h >> rows >> cols;
            if (ranks.empty()) ranks.push_back(rows);
            EXPECT_EQ(rows, ranks.back()) << line;
            ranks.push_back(cols);
            for (int r = 0; r < rows; r++) ASSERT_TRUE(std::getline(in, line));
          }
      int total = 0;
      for (int r : ranks) total += r;
      EXPECT_NE(text.find("[" + std::to_string(total) + "]"), std::string::npos) << text;
    }
}
