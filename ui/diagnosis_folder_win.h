// Writes a diagnosis as a new folder on the user's desktop (or, where the desktop cannot be
// written, in the temporary folder): board.png, read.png, timeline.tsv, read-1.png ... (the
// reads in the timeline's span) and report.txt, nothing else.
#pragma once

#include <string>

#include "diagnosis/diagnosis.h"

namespace lanxi {

// The folder's path; empty when no folder could be written. An existing folder is never
// written into: a second save within the same second gets a suffix (-2, -3, ...).
std::wstring WriteDiagnosisFolder(const Diagnosis& diagnosis);

// Opens the folder in the file manager.
void OpenInFileManager(const std::wstring& folder);

}  // namespace lanxi
