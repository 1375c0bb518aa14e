// GBComputation and its algorithm chooser.  choose_gb calls up out of the
// engine core: it creates the Groebner computations of the engine itself
// (groebner-computations/, f4/, gb-f4/), the one place the core does.
#include "platform/computations/comp-gb.hpp"

#include "exceptions.hpp"
#include "f4/f4-computation.hpp"
#include "gb-f4/GBF4Interface.hpp"
#include "groebner-computations/gb-default.hpp"
#include "groebner-computations/gb-homog2.hpp"
#include "groebner-computations/gb-sugarless.hpp"
#include "groebner-computations/gb-toric.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

GBComputation::~GBComputation() {}

// Fallback for algorithms that do not override it: the argument is not read and the computation's
// state stays as it was.
Computation *GBComputation::set_hilbert_function(const RingElement *)
{
  ERROR("Hilbert function use is not implemented for this GB algorithm");
  return nullptr;
}

const Matrix *GBComputation::get_parallel_lead_terms(Xq_arrayint)
{
  ERROR("get_parallel_lead_terms not implemented for this GB algorithm");
  return nullptr;
}

void GBComputation::text_out(buffer &o) const { o << "GB computation" << newline; }

// Dispatches to one factory by number. Not every argument reaches every algorithm:
// max_reduction_count goes only to 0, numThreads only to 6 and 7, and 7 receives neither
// collect_syz, n_rows_to_keep nor the degree limit.
GBComputation *GBComputation::choose_gb(const Matrix *m, bool collect_syz, int n_rows_to_keep,
                                        Xq_arrayint gb_weights, bool use_max_degree,
                                        int max_degree, int algorithm, int strategy,
                                        int numThreads, int max_reduction_count)
{
  clear_error();
  // Chosen before the try block so that the handler can name the computation that failed.
  const char *where = algorithm == 6   ? "the F4 computation"
                      : algorithm == 7 ? "the newer F4 computation"
                                       : "the Groebner basis computation";
  GBComputation *result = nullptr;
  try
    {
      switch (algorithm)
        {
          case 0:
            // The factories take strategy before the degree limit, the reverse of this function's
            // own parameters. Since int and bool convert implicitly, a mix-up could compile
            // unnoticed.
            result = gbA::create(m, collect_syz, n_rows_to_keep, gb_weights, strategy,
                                 use_max_degree, max_degree, max_reduction_count);
            break;
          case 1:
            result = GB_comp::create(m, collect_syz, n_rows_to_keep, gb_weights, strategy,
                                     use_max_degree, max_degree);
            break;
          case 2:
            result = GBinhom_comp::create(m, collect_syz, n_rows_to_keep, gb_weights, strategy,
                                          use_max_degree, max_degree);
            break;
          case 3:
            result = binomialGB_comp::create(m, collect_syz, n_rows_to_keep, gb_weights,
                                             strategy, use_max_degree, max_degree);
            break;
          case 6:
            result = createF4GB(m, collect_syz, n_rows_to_keep, gb_weights, strategy,
                                use_max_degree, max_degree, numThreads);
            break;
          case 7:
            {
              // Null weights become an empty vector. The braces around this case are needed
              // because a jump to the default label may not cross the vector's initialisation.
              std::vector<int> weights;
              if (gb_weights != nullptr)
                weights.assign(gb_weights->array, gb_weights->array + gb_weights->len);
              result = createGBF4Interface(m, weights, strategy, numThreads);
              break;
            }
          default:
            ERROR("unknown or unavailable Groebner basis algorithm %d", algorithm);
            return nullptr;
        }
    }
  catch (...)  // no exception leaves the chooser: the host gets null and the message
    {
      // The message has to be fetched inside the handler, while the exception is still current.
      // Passing it through "%s" keeps a percent sign in it from being read as a format.
      ERROR("%s", exc::current_message(where).c_str());
      return nullptr;
    }
  return result;
}
