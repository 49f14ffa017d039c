#include "player/click_block_captions.h"

namespace lanxi {

std::string_view ClickBlockCaption(ClickBlock block) {
  switch (block) {
    case ClickBlock::kNone:
      return {};
    case ClickBlock::kGameNotFound:
      return kCaptionGameNotFound;
    case ClickBlock::kGameMinimized:
      return kCaptionGameMinimized;
    case ClickBlock::kGameHidden:
      return kCaptionGameHidden;
    case ClickBlock::kGameMoved:
      return kCaptionGameMoved;
    case ClickBlock::kCovered:
      return kCaptionGameCovered;
    case ClickBlock::kInputRejected:
      return kCaptionInputRejected;
  }
  return {};
}

}  // namespace lanxi
