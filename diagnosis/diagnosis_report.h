// The text of a diagnosis's report.txt: UTF-8 with a byte-order mark, CRLF line ends, so
// that Notepad on any Windows shows it as it is.
#pragma once

#include <string>

#include "diagnosis/diagnosis.h"

namespace lanxi {

std::string DiagnosisReport(const DiagnosisFacts& facts);

}  // namespace lanxi
