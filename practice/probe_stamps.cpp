#include "practice/probe_stamps.h"

#include <array>

namespace lanxi::practice {
namespace {

constexpr std::array<std::uint32_t, 12> kReady1{
    0xF8FCF8, 0xF8FCF8, 0xF8FCF8, 0xF8FCF8,  //
    0xC88888, 0xC88880, 0xC88888, 0xF8FCF8,  //
    0x982020, 0x982020, 0x981C20, 0xF8FCF8,
};
constexpr std::array<std::uint32_t, 12> kReady2{
    0x70B8D0, 0x1068A8, 0x1068A8, 0x1068A8,  //
    0xB0F0F0, 0xB0F0F0, 0x58A8C8, 0x1068A8,  //
    0x70B8D0, 0x1068A8, 0x1068A8, 0x58A8C8,
};
constexpr std::array<std::uint32_t, 25> kPlaying1{
    0xC8A400, 0xF8D000, 0xC8A400, 0xC8A400, 0xB89800,  //
    0xC8A400, 0xF8D000, 0xC8A400, 0xB89800, 0x806C00,  //
    0xC8A400, 0xF8D000, 0x987C00, 0xD8B400, 0xF8D000,  //
    0xC8A400, 0xF8D000, 0x987C00, 0xC8A400, 0x806C00,  //
    0xC8A400, 0xF8D000, 0x987C00, 0xD8B400, 0xF8D000,
};
constexpr std::array<std::uint32_t, 24> kPlaying2{
    0xF8FCF8, 0x707878, 0x800000, 0xF80000, 0x880000, 0x786060,  //
    0xB0E4E0, 0x701C18, 0xF80000, 0xA82828, 0xF80400, 0x881010,  //
    0xE0FCF8, 0x705050, 0x980000, 0xD81818, 0xA00400, 0x884848,  //
    0xF8FCF8, 0x80B4B0, 0x501C18, 0xF80000, 0x701010, 0x589090,
};

}  // namespace

const ProbeStamp& ReadyStamp1() {
  static const ProbeStamp stamp{{647, 563}, 4, 3, kReady1, 3, 2};
  return stamp;
}
const ProbeStamp& ReadyStamp2() {
  static const ProbeStamp stamp{{327, 67}, 4, 3, kReady2, 3, 2};
  return stamp;
}
const ProbeStamp& PlayingStamp1() {
  static const ProbeStamp stamp{{451, 577}, 5, 5, kPlaying1, 4, 4};
  return stamp;
}
const ProbeStamp& PlayingStamp2() {
  static const ProbeStamp stamp{{627, 199}, 6, 4, kPlaying2, 5, 3};
  return stamp;
}

}  // namespace lanxi::practice
