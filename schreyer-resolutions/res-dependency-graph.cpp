#include "schreyer-resolutions/res-dependency-graph.hpp"

#include <algorithm>
#include <iostream>
#include <stack>

#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

DependencyGraph::~DependencyGraph() { clear(); }

void DependencyGraph::clear()
{
  if (mGraph) mGraph->wait_for_all();
  mVertices.clear();
  mFills.clear();
  mGraph.reset();
}

tbb::flow::graph &DependencyGraph::graph()
{
  if (!mGraph) mGraph = std::make_unique<tbb::flow::graph>();
  return *mGraph;
}

std::unique_ptr<DependencyGraph::Node> DependencyGraph::createFillAndReduceNode(int level, int s)
{
  return std::make_unique<Node>(graph(), [this, level, s](const tbb::flow::continue_msg &) {
    int d = mFrame->loSlantedDegree() + s;
    // An interrupt leaves the pair at status 1 for the next call.
    if (mFrame->pollInterrupt()) return tbb::flow::continue_msg();
    int status;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      status = mFrame->status(d, level);
    }
    if (status == 1)
      {
        std::unique_ptr<F4Res> &f = mFills[static_cast<size_t>(s)];
        if (!f) f = std::make_unique<F4Res>(*mFrame);
        try
          {
            f->construct(level, d + level);
          }
        catch (...)
          {
            f.reset();  // half made
            throw;
          }
        std::lock_guard<std::mutex> lock(mMutex);
        mFrame->setStatus(d, level, 2);
      }
    return tbb::flow::continue_msg();
  });
}

std::unique_ptr<DependencyGraph::Node> DependencyGraph::createRankNode(int, int)
{
  return std::make_unique<Node>(graph(), [](const tbb::flow::continue_msg &) { return tbb::flow::continue_msg(); });
}

std::unique_ptr<DependencyGraph::Node> DependencyGraph::createMinimalBettiNode(int, int)
{
  return std::make_unique<Node>(graph(), [](const tbb::flow::continue_msg &) { return tbb::flow::continue_msg(); });
}

int DependencyGraph::addVertex(int level, int s)
{
  Vertex v{level, s, {}, createFillAndReduceNode(level, s), createRankNode(level, s),
           createMinimalBettiNode(level, s)};
  mVertices.push_back(std::move(v));
  return static_cast<int>(mVertices.size()) - 1;
}

void DependencyGraph::addFillMatrixEdge(int from, int to)
{
  mVertices[static_cast<size_t>(from)].mEdges.push_back(to);
  tbb::flow::make_edge(*mVertices[static_cast<size_t>(from)].mFill, *mVertices[static_cast<size_t>(to)].mFill);
}

void DependencyGraph::addMinimalBettiEdge(int level, int s, int nLevels)
{
  size_t v = static_cast<size_t>(s * nLevels + level);
  tbb::flow::make_edge(*mVertices[v].mFill, *mVertices[v].mRank);
  tbb::flow::make_edge(*mVertices[v].mRank, *mVertices[v].mMinimalBetti);
  if (level + 1 < nLevels && s > 0)
    tbb::flow::make_edge(*mVertices[static_cast<size_t>((s - 1) * nLevels + level + 1)].mRank,
                         *mVertices[v].mMinimalBetti);
}

void DependencyGraph::startComputation()
{
  if (mVertices.empty()) return;
  int degrees = 0;
  for (const Vertex &v : mVertices) degrees = std::max(degrees, v.mSlantedDegree + 1);
  mFills.clear();
  mFills.resize(static_cast<size_t>(degrees));
  mVertices[0].mFill->try_put(tbb::flow::continue_msg());
}

std::vector<int> DependencyGraph::topologicalSort() const
{
  std::vector<int> result;
  std::vector<bool> seen(mVertices.size(), false);
  std::function<void(int)> visit = [&](int v) {
    seen[static_cast<size_t>(v)] = true;
    for (int w : mVertices[static_cast<size_t>(v)].mEdges)
      if (!seen[static_cast<size_t>(w)]) visit(w);
    result.push_back(v);
  };
  for (size_t v = 0; v < mVertices.size(); v++)
    if (!seen[v]) visit(static_cast<int>(v));
  return result;  // the top of the stack (vertex 0 for a laid-out graph) is last
}

void DependencyGraph::print() const
{
  for (size_t n = 0; n < mVertices.size(); n++)
    {
      std::cout << "Vertex : " << n << " (" << mVertices[n].mLevel << "," << mVertices[n].mSlantedDegree
                << ") edges=";
      for (int e : mVertices[n].mEdges) std::cout << e << " ";
      std::cout << std::endl;
    }
}

void makeDependencyGraph(DependencyGraph &G, int nLevels, int nSlantedDegrees, bool withMinimalBetti)
{
  if (nSlantedDegrees < 1 || nLevels < 1) return;
  for (int s = 0; s < nSlantedDegrees; s++)
    for (int l = 0; l < nLevels; l++)
      {
        int idx = G.addVertex(l, s);
        if (idx != s * nLevels + l)
          std::cout << "ERROR: Index of created vertex does not match expected index." << std::endl;
        const auto &v = G.vertex(static_cast<size_t>(idx));
        if (v.mLevel != l || v.mSlantedDegree != s)
          std::cout << "ERROR: Level or Slanted Degree of Node not the expected value." << std::endl;
      }
  for (int s = 0; s < nSlantedDegrees; s++)
    for (int l = 0; l < nLevels; l++)
      {
        int v = s * nLevels + l;
        if (s > 0) G.addFillMatrixEdge((s - 1) * nLevels + l, v);
        if (l < nLevels - 1 && withMinimalBetti) G.addMinimalBettiEdge(l, s, nLevels);
        if (l < nLevels - 1) G.addFillMatrixEdge(v, v + 1);
      }
}
