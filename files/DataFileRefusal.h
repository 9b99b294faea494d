#pragma once

// The words for a data file that is refused, the same on every system; for the openers and the
// reader in files/ only.
#include "files/DataFile.h"

#include <string>

// Why a file with a problem other than none is refused; `detail` is the system's word for a file
// that cannot be opened or read, or the largest length in megabytes.
std::string refusalReason(DataFileProblem problem, const std::string& detail = {});
OpenedDataFile refusedDataFile(DataFileProblem problem, const std::string& detail = {});
