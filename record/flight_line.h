// One event as a line of timeline.tsv, after its time: its name and its fields, tab-separated.
#pragma once

#include <string>

#include "record/flight_recorder.h"

namespace lanxi {

std::string FlightLine(const FlightEvent& event);

}  // namespace lanxi
