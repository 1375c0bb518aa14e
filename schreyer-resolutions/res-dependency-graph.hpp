// The parallel schedule of the fills: one vertex per (level, slanted degree)
// offset, each fill waiting for the previous degree and the previous level.
#pragma once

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
  // Per slanted degree offset, the F4Res of its fills: they run one after
  // the other (each level waits for the one before), so its buffers serve
  // them all.
  std::vector<std::unique_ptr<F4Res>> mFills;
  std::mutex mMutex;
};

void makeDependencyGraph(DependencyGraph &G, int nLevels, int nSlantedDegrees, bool withMinimalBetti);
