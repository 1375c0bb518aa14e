/*
 * Runs the fills of a frame as a TBB flow graph with one vertex per level and slanted degree, and
 * estimates whether overlapping them pays. makeDependencyGraph() lays out vertices and edges,
 * startComputation() sends one message to vertex 0, and each fill node then fires once all its
 * predecessors have sent theirs. Fill nodes share the frame's statuses and a pool of F4Res
 * objects, both guarded by mMutex. Independently of the graph, estimateFills() weighs the pending
 * fills and scheduleByDegreeThreads() turns the estimate into a thread count.
 */
#include "schreyer-resolutions/res-dependency-graph.hpp"

#include <algorithm>
#include <iostream>
#include <stack>

#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

DependencyGraph::~DependencyGraph() { clear(); }

void DependencyGraph::clear()
{
  // Running nodes use this object, its pool and the frame, so they must finish first; the nodes
  // then go before the graph they are registered with.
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
  // The node sends its message on whether it filled, skipped or was interrupted, so the graph
  // still drains and wait_for_all() can return. The lock covers just the status and the pool,
  // never construct(), which lets independent fills run side by side.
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
        // A fill that fails leaves its F4Res half made: it is not given back.
        std::unique_ptr<F4Res> f = takeFill();
        // construct() takes the actual degree, slanted degree plus level: d = 3 at level 3 is
        // degree 6.
        f->construct(level, d + level);
        giveBackFill(std::move(f));
        // Taken only now because giveBackFill() locks the same non-recursive mutex. Status 2 is
        // set before the message leaves, so a successor finds this pair done.
        std::lock_guard<std::mutex> lock(mMutex);
        mFrame->setStatus(d, level, 2);
      }
    return tbb::flow::continue_msg();
  });
}

// Reuses the F4Res given back last. A new one is made, outside the lock, only when the pool is
// empty, so the pool grows no larger than the number of fills that overlapped.
std::unique_ptr<F4Res> DependencyGraph::takeFill()
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mFills.empty())
      {
        std::unique_ptr<F4Res> f = std::move(mFills.back());
        mFills.pop_back();
        return f;
      }
  }
  return std::make_unique<F4Res>(*mFrame);
}

void DependencyGraph::giveBackFill(std::unique_ptr<F4Res> f)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mFills.push_back(std::move(f));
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
  // The nodes live on the heap, so TBB edges to them stay valid when mVertices reallocates and
  // moves its vertices.
  Vertex v{level, s, {}, createFillAndReduceNode(level, s), createRankNode(level, s),
           createMinimalBettiNode(level, s)};
  mVertices.push_back(std::move(v));
  return static_cast<int>(mVertices.size()) - 1;
}

// The edge is kept twice: in mEdges for topologicalSort() and print(), and in TBB, where it raises
// the number of messages the target waits for. Edges must therefore be in place before
// startComputation().
void DependencyGraph::addFillMatrixEdge(int from, int to)
{
  mVertices[static_cast<size_t>(from)].mEdges.push_back(to);
  tbb::flow::make_edge(*mVertices[static_cast<size_t>(from)].mFill, *mVertices[static_cast<size_t>(to)].mFill);
}

// The last node waits for the two ranks of the same actual degree: its own, and that of the next
// level one slanted degree lower. With nLevels = 4, level 1 and s = 2 these belong to vertices 9
// and 6. These edges are not entered in mEdges.
void DependencyGraph::addMinimalBettiEdge(int level, int s, int nLevels)
{
  size_t v = static_cast<size_t>(s * nLevels + level);
  tbb::flow::make_edge(*mVertices[v].mFill, *mVertices[v].mRank);
  tbb::flow::make_edge(*mVertices[v].mRank, *mVertices[v].mMinimalBetti);
  if (level + 1 < nLevels && s > 0)
    tbb::flow::make_edge(*mVertices[static_cast<size_t>((s - 1) * nLevels + level + 1)].mRank,
                         *mVertices[v].mMinimalBetti);
}

// Returns without waiting. In a laid-out graph vertex 0 is the one fill without a predecessor, so
// a single message reaches the others.
void DependencyGraph::startComputation()
{
  if (mVertices.empty()) return;
  mVertices[0].mFill->try_put(tbb::flow::continue_msg());
}

// Depth-first, each vertex pushed after its successors, so the order is reversed: two levels by
// two degrees give 3, 1, 2, 0. The edges must form no cycle.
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

// G must start empty for the indices s * nLevels + l to hold. All vertices are made before any
// edge, since edges lead to later vertices. With nLevels = 4, the fill of vertex 6 (level 2, s =
// 1) waits for vertices 2 and 5.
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

// Overlapping the fills saves at most the work off the longest chain, and
// it costs: fills side by side each take some 10% longer than one after the
// other, and the ranks and the next fills read syzygies that other cores
// wrote (on the 2x2 minors of a 4x4 matrix, some 20,000 products saved,
// these eat all of the gain).
std::atomic<long> scheduleByDegreeMinSaving{100000};
// Total work as a percentage of the longest chain: at 120, a chain of 500000 needs work of at
// least 600000.
std::atomic<int> scheduleByDegreeMinGainPercent{120};

FillEstimate estimateFills(SchreyerFrame &F, int top, int nLevels)
{
  FillEstimate E;
  const int lo = F.loSlantedDegree();
  // Levels count from 0, so nLevels = 5 allows level 4 at most. Levels below 2 get no weight.
  const int L = std::min(F.maxLevel(), nLevels - 1);
  if (top < lo || L < 2) return E;
  const int nd = top - lo + 1;
  // Rows per (slanted degree, level).
  std::vector<double> rows(static_cast<size_t>(nd * (L + 1)), 0.0);
  auto at = [&](int s, int l) -> double & { return rows[static_cast<size_t>(s * (L + 1) + l)]; };
  for (int l = 2; l <= L; l++)
    for (const auto &e : F.elements(l))
      {
        // An element of degree 6 at level 3 has slanted degree 3, which is s = 1 when lo is 2.
        int s = e.mDegree - l - lo;
        if (s >= 0 && s < nd) at(s, l) += 1;
      }
  double terms = 0;
  for (const auto &e : F.elements(1)) terms += e.mSyzygy.len;
  const double inputTerms = F.elements(1).empty() ? 1.0 : terms / static_cast<double>(F.elements(1).size());
  // Longest chain ending at each fill: after the previous level of its
  // degree and the same level of the previous degree.
  std::vector<double> path(rows.size(), 0.0);
  for (int s = 0; s < nd; s++)
    {
      bool any = false;
      for (int l = 2; l <= L; l++)
        {
          double w = 0;
          // A fill not at status 1 weighs nothing but still hands on the chain that reaches it.
          if (F.status(lo + s, l) == 1)
            {
              // A rough cost, not a count: 100 rows at level 3 with s = 2 and 5 input terms give
              // 100 * 2 * 5 * 2 = 2000.
              w = at(s, l) * (l - 1) * inputTerms * (1.0 + 0.5 * s);
              any = any || w > 0;
            }
          // The larger of the two, as a fill starts only after both predecessors; these are the
          // fill edges of makeDependencyGraph().
          double before = std::max(path[static_cast<size_t>(s * (L + 1) + l - 1)],
                                   s > 0 ? path[static_cast<size_t>((s - 1) * (L + 1) + l)] : 0.0);
          path[static_cast<size_t>(s * (L + 1) + l)] = before + w;
          E.mWork += w;
          E.mLongestPath = std::max(E.mLongestPath, before + w);
        }
      if (any) E.mDegrees++;
    }
  return E;
}

// A result of 1 means no overlap. Both thresholds must be met: work 600000 with chain 400000
// passes, while 1050000 with 950000 saves enough but gains only about 10%.
int scheduleByDegreeThreads(const FillEstimate &E, int maxThreads)
{
  if (maxThreads < 2 || E.mDegrees < 2 || E.mLongestPath <= 0) return 1;
  if (E.mWork - E.mLongestPath < static_cast<double>(scheduleByDegreeMinSaving.load())) return 1;
  if (100.0 * E.mWork < E.mLongestPath * scheduleByDegreeMinGainPercent.load()) return 1;
  // At most one fill per slanted degree is ready at a time.
  return std::min(maxThreads, E.mDegrees);
}
