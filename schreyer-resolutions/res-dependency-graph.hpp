// The parallel schedule of the fills: one vertex per (level, slanted degree)
// offset, each fill waiting for the previous degree and the previous level.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <tbb/flow_graph.h>

class SchreyerFrame;
class F4Res;

class DependencyGraph
{
 public:
  using Node = tbb::flow::continue_node<tbb::flow::continue_msg>;
  struct Vertex
  {
    int mLevel;
    int mSlantedDegree;
    std::vector<int> mEdges;
    std::unique_ptr<Node> mFill, mRank, mMinimalBetti;
  };

  explicit DependencyGraph(SchreyerFrame *frame) : mFrame(frame) {}
  ~DependencyGraph();

  int addVertex(int level, int slantedDegree);
  std::unique_ptr<Node> createFillAndReduceNode(int level, int slantedDegree);
  std::unique_ptr<Node> createRankNode(int level, int slantedDegree);
  std::unique_ptr<Node> createMinimalBettiNode(int level, int slantedDegree);
  void addFillMatrixEdge(int from, int to);
  void addMinimalBettiEdge(int level, int slantedDegree, int nLevels);
  void startComputation();
  void waitForAll()
  {
    if (mGraph) mGraph->wait_for_all();
  }
  std::vector<int> topologicalSort() const;
  void print() const;
  size_t numVertices() const { return mVertices.size(); }
  const Vertex &vertex(size_t i) const { return mVertices[i]; }
  // Drops the vertices and the graph of an earlier run.
  void clear();

 private:
  SchreyerFrame *mFrame;
  // Made with the first vertex: a frame that never runs the schedule (one
  // thread, one slanted degree) never starts the task scheduler for it.
  std::unique_ptr<tbb::flow::graph> mGraph;
  tbb::flow::graph &graph();
  std::vector<Vertex> mVertices;
  // The F4Res of the fills not running now, the last one given back last:
  // a fill takes the one whose buffers were used last (grown to the sizes
  // of the fills before, and likely in some cache still), so there are
  // only as many as fills ran at once, each kept warm.
  std::unique_ptr<F4Res> takeFill();
  void giveBackFill(std::unique_ptr<F4Res> f);
  std::vector<std::unique_ptr<F4Res>> mFills;
  std::mutex mMutex;
};

void makeDependencyGraph(DependencyGraph &G, int nLevels, int nSlantedDegrees, bool withMinimalBetti);

// The work of the fills still to do, as the frame's shape predicts it
// before any of them runs: a fill's rows times the terms of the syzygies
// they multiply (its products, each some 0.4 us on one thread).  Those of
// level l - 1 have about l - 1 times as many terms as the input's, and
// more in higher slanted degrees.
struct FillEstimate
{
  double mWork = 0;         // all the fills
  double mLongestPath = 0;  // the longest chain of fills, each waiting for the one before
  int mDegrees = 0;         // slanted degrees with a fill
};
FillEstimate estimateFills(SchreyerFrame &F, int top, int nLevels);

// The threads that the schedule by degree pays on (at most maxThreads):
// 1 when its overlap cannot gain (a single slanted degree, too little work
// off the longest chain, or a longest chain that is most of the work).
// The results are the same on every schedule.
int scheduleByDegreeThreads(const FillEstimate &E, int maxThreads);

// The least estimated saving (products off the longest chain) and gain
// (work / longest path, in percent) the schedule by degree runs for; tests
// lower them to take that road on small inputs.
extern std::atomic<long> scheduleByDegreeMinSaving;
extern std::atomic<int> scheduleByDegreeMinGainPercent;
