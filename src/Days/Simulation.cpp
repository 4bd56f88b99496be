// The simulation's templates, instantiated once for the two worry
// representations, so the units that use them do not compile them again.
#include "Days/Turn.hpp"
#include "Days/WorkingTroop.hpp"

namespace Days::Day11 {

template class WorkingTroop<Worry>;
template class WorkingTroop<Residue>;
PLIX_DAY11_TURN_INSTANCES(, Worry)
PLIX_DAY11_TURN_INSTANCES(, Residue)

}  // namespace Days::Day11
