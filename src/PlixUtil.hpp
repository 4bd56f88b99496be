// The utility module `PlixUtil`, the header its users include: number
// readers, list and tuple utilities, logical implication and the
// file-to-console runner, over the lazy core.
#pragma once

#include "PlixUtil/ElementOps.hpp"
#include "PlixUtil/Interact.hpp"
#include "PlixUtil/MostCommon.hpp"
#include "PlixUtil/Numbers.hpp"
#include "PlixUtil/Rotation.hpp"
#include "PlixUtil/Selectors.hpp"
#include "PlixUtil/Split.hpp"
#include "PlixUtil/Tuples.hpp"
