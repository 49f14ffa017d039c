// The kinds of event the flight recorder keeps, each with its name in timeline.tsv and the
// layout of its fields. A new kind is one line of LANXI_FLIGHT_EVENTS.
#pragma once

#include <cstdint>

namespace lanxi {

// X(id, name, fields): `fields` lays out the line after the name, tab-separated; %w takes the
// event's next word, %n its next number, %p two numbers as a point "x,y", %c two as a board
// place "c<column>r<row>", %h two as a 64-bit fingerprint in hex. Anything else is copied. A
// word not given shows as "-", or not at all at the line's end.
#define LANXI_FLIGHT_EVENTS(X)                                                              \
  /* a click made: first|second of its pair, point, place, route (SendInput|posted) */      \
  X(kClick, "click", "%w\t%p\t%c\t%w")                                                      \
  /* a click the guard kept from the game: first|second, point, place, why */               \
  X(kClickRefused, "click refused", "%w\t%p\t%c\t%w")                                       \
  /* a pair's answer: its places, taken|drawn|gone|outstayed|ignored, what it showed, ms */ \
  X(kLook, "look", "%c\t%c\t%w\t%w\t%nms")                                                  \
  /* what the run learnt of the way the game answers */                                     \
  X(kLearnt, "learnt", "%w")                                                                \
  /* a whole-board read: why, tiles, kinds, the picture's fingerprint */                    \
  X(kRead, "read", "%w\t%n tiles\t%n kinds\t%h")                                            \
  /* the clearing run started or stopped, and why */                                        \
  X(kRun, "run", "%w\t%w")                                                                  \
  /* the clearing timer's ticks of the run that stopped: how many, the median and the */    \
  /* slowest time between two, the pace it started with, the median tick's own time, the */ \
  /* median time of one cell's read */                                                      \
  X(kTicks, "ticks",                                                                        \
    "%n\tperiod median %nus\tslowest %nus\tpace %nms\twork median %nus"                     \
    "\tcell read median %nus")                                                              \
  /* the run clicks nothing for a while, and why */                                         \
  X(kPause, "pause", "%w")                                                                  \
  /* the user's hand on the mouse: moved|pressed, the point, the one before, the nearest */ \
  /* of the program's own points: how far and how long before (-1: none kept) */            \
  X(kHand, "hand", "%w\t%w\t%p\tfrom %p\tnearest own %npx %nms before")                     \
  /* a step of the automatic mode's reshuffle */                                            \
  X(kReshuffle, "reshuffle", "%w")                                                          \
  /* a step of the automatic mode */                                                        \
  X(kAuto, "auto", "%w\t%w")                                                                \
  /* 只提示: the marks shown on a pair, or taken down */                                 \
  X(kHint, "hint", "%w\t%c\t%c")

enum class FlightKind : std::uint8_t {
#define LANXI_FLIGHT_KIND_ID(id, name, fields) id,
  LANXI_FLIGHT_EVENTS(LANXI_FLIGHT_KIND_ID)
#undef LANXI_FLIGHT_KIND_ID
};

// The name and the field layout of a kind.
const char* FlightKindName(FlightKind kind);
const char* FlightKindFields(FlightKind kind);

}  // namespace lanxi
