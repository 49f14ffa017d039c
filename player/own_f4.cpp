#include "player/own_f4.h"

#include "input/input_primitives.h"

namespace lanxi {

void PressOwnF4(Os& os, OwnF4& f4) {
  f4.PostToggle();
  PumpingWait(os, 50);
}

}  // namespace lanxi
