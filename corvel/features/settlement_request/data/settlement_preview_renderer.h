#pragma once
// The settlement form's live paper: one page of the request drawn as a picture.

#include <QByteArray>
#include <QSize>

#include "corvel/features/settlement_request/domain/settlement_file_data.h"

namespace corvel {

class SettlementPreviewRenderer {
 public:
  // 110 dpi of an A4 page.
  static constexpr QSize kPageSize{909, 1286};
  // A PNG of page 3 (the parties), or page 4 (the dispute) with the flag; opaque, on white. Raises
  // when the request cannot be built or the page cannot be drawn.
  static QByteArray page(const SettlementFileData& data, bool dispute);
};

}  // namespace corvel
