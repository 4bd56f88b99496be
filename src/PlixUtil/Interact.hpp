#pragma once

#include "Lazy.hpp"

namespace PlixUtil {}
