#pragma once
// The file location (compressed data record) a file entry refers to.
#include "setupdata/SetupRecords.h"

namespace cw {

// The entry's location in SetupData, or nullptr for an external file (DataIndex -1). An index
// outside the location list raises msgErrorInternal: the setup data is inconsistent.
const TFileDataItem* FileLocationOf(const TFileItem& Entry);

}  // namespace cw
