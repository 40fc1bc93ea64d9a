// How many threads a set of workers is given.
#pragma once

namespace plat::detail {

// The cores this process may run on (its affinity, which can be fewer than
// the machine has), kept within [1, most].
int ThreadsForCores(int most);

}  // namespace plat::detail
