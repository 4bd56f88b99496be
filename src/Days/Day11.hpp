// The monkey simulation, `Days::Day11`: the troop, turns and rounds, the
// round driver, the answers and the text form of a monkey.
#pragma once

#include "Days/Answers.hpp"
#include "Days/ApplyTimes.hpp"
#include "Days/ExactArithmetic.hpp"
#include "Days/Monkey.hpp"
#include "Days/MonkeyText.hpp"
#include "Days/Residue.hpp"
#include "Days/StartingTroop.hpp"
#include "Days/Turn.hpp"
#include "Days/Worry.hpp"
